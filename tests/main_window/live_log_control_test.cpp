// Recording the live data from the main window, over the engine and the simulated device.
#include "main_window/live_log_control.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "support/gui_rig.h"

namespace rkx::test {
namespace {

// Simulated time allowed for the first connection.
constexpr std::int64_t kConnectMs = 2000;

// A fixed wall-clock start, so the names and timestamps the log writes are always the same. It is
// built as local time, since the QDateTime is given no zone.
std::chrono::system_clock::time_point Start() {
    const QDateTime start(QDate(2026, 3, 2), QTime(8, 15, 0));
    return std::chrono::system_clock::time_point(
        std::chrono::milliseconds(start.toMSecsSinceEpoch()));
}

// Counts frames written from index from onward whose first byte is the command.
std::size_t Frames(const GuiRig& rig, Byte command, std::size_t from = 0) {
    std::size_t n = 0;
    for (std::size_t i = from; i < rig.port.written.size(); ++i) {
        n += rig.port.written[i].bytes.front() == command;
    }
    return n;
}

// The file as a spreadsheet would read it: every line complete, with as many fields as the
// header names.
struct CsvFile {
    std::vector<std::string> lines;
    bool endsWithLineEnd = false;
    // Stays true only while every line, header included, has as many comma-separated fields as the
    // first line.
    bool everyRowComplete = true;
};

// Reads the whole file in binary, so line ends stay as written and endsWithLineEnd shows whether
// the last row was finished. An empty file gives no lines and leaves everyRowComplete true.
CsvFile ReadCsv(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    CsvFile csv;
    csv.endsWithLineEnd = !text.empty() && text.back() == '\n';
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) csv.lines.push_back(line);
    if (csv.lines.empty()) return csv;
    const auto fields = [](const std::string& l) {
        // The field count is the number of commas plus one, so a line of three commas counts as
        // four fields.
        return std::count(l.begin(), l.end(), ',') + 1;
    };
    for (const std::string& l : csv.lines) {
        csv.everyRowComplete = csv.everyRowComplete && fields(l) == fields(csv.lines[0]);
    }
    return csv;
}

// Lists a folder's entries in sorted order. A folder that does not exist gives an empty list.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> out;
    if (!std::filesystem::exists(folder)) return out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

class LiveLogControlTest : public ::testing::Test {
  protected:
    // The window's live clock follows the rig's simulated clock from Start(), so the 2000 ms
    // connect puts the first log's stamp at 08:15:02. Logs go to a logs folder under the rig's app
    // folder.
    LiveLogControlTest() {
        rig.window->liveClock = [this] {
            return Start() + std::chrono::milliseconds(rig.clock.now());
        };
        logs = rig.appFolder / "logs";
        control().setFolder(QString::fromStdString(logs.string()));
    }

    LiveLogControl& control() { return rig.window->liveLog(); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : rig.dialogs.shown) out.push_back(box.text);
        return out;
    }
    // Stops the device from answering D polls. 5000 ms is enough for the dashboard to show the
    // link offline.
    void dropTheLink() {
        rig.device.faults().noReply = sim::FaultRule::For('D');
        rig.run(5000);
        ASSERT_FALSE(rig.screen().dashboard.online);
    }
    // Clears the fault, goes back online by hand and uploads as an operator would, then waits for
    // live replies.
    void bringTheLinkBack() {
        rig.device.faults().noReply = {};
        rig.engine->ToggleOnlineFromDashboard();
        rig.engine->transfers().Upload();
        rig.run(kConnectMs + 1000);
        ASSERT_TRUE(rig.screen().dashboard.online);
    }

    GuiRig rig;
    std::filesystem::path logs;
};

TEST_F(LiveLogControlTest, WritesARowForEveryReplyWhileRecording) {
    rig.start(kConnectMs);
    EXPECT_FALSE(control().indicator().isVisible());
    control().recordButton().click();
    ASSERT_TRUE(control().logging());
    EXPECT_EQ(control().log().path(), logs / "rkx-live_20260302-081502_SN123456.csv")
        << "named for the time and the controller, in the chosen folder";
    EXPECT_TRUE(control().indicator().isVisible());
    EXPECT_EQ(control().recordButton().text(), "Stop log");

    const std::size_t from = rig.port.written.size();
    rig.run(3000);
    // Rows trail polls by at most one, since the last poll may still be waiting for its reply when
    // the run stops.
    const auto polls = static_cast<long>(Frames(rig, 'D', from));
    EXPECT_GE(control().log().rows() + 1, polls);
    EXPECT_LE(control().log().rows(), polls);
    EXPECT_TRUE(control().indicator().text().contains(QString::number(control().log().rows())));

    const auto path = control().log().path();
    control().recordButton().click();
    EXPECT_FALSE(control().logging());
    EXPECT_FALSE(control().indicator().isVisible());
    rig.run(1000);

    // After Stop and one more second, the file holds the header and exactly the counted rows.
    const CsvFile csv = ReadCsv(path);
    ASSERT_FALSE(csv.lines.empty());
    EXPECT_EQ(csv.lines[0], LiveDataLog::Header());
    EXPECT_EQ(static_cast<long>(csv.lines.size()) - 1, control().log().rows())
        << "nothing after the stop";
    EXPECT_TRUE(csv.everyRowComplete);
    EXPECT_TRUE(csv.endsWithLineEnd);
    // The first row's time is the first poll after recording began, two seconds past Start().
    EXPECT_EQ(csv.lines[1].substr(0, 20), "2026-03-02T08:15:02.");
}

TEST_F(LiveLogControlTest, TheFileStaysValidWhenTheLinkDropsAndGoesOnWhenItReturns) {
    rig.start(kConnectMs);
    control().recordButton().click();
    rig.run(2000);
    dropTheLink();
    EXPECT_TRUE(control().logging());
    EXPECT_TRUE(control().indicator().text().contains("link offline"));

    const auto path = control().log().path();
    const long beforeDrop = control().log().rows();
    // The file is read while the link is down and logging goes on: every row so far is already on
    // disk and finished.
    const CsvFile during = ReadCsv(path);
    EXPECT_EQ(static_cast<long>(during.lines.size()) - 1, beforeDrop) << "every row on disk";
    EXPECT_TRUE(during.everyRowComplete);
    EXPECT_TRUE(during.endsWithLineEnd);

    bringTheLinkBack();
    // After reconnecting, more than five new rows go into the same file, and no second file
    // appears.
    EXPECT_GT(control().log().rows(), beforeDrop + 5) << "the same file goes on";
    EXPECT_EQ(control().log().path(), path);
    EXPECT_FALSE(control().indicator().text().contains("link offline"));
    EXPECT_EQ(FilesIn(logs).size(), 1u);
}

TEST_F(LiveLogControlTest, AFileThatCannotBeCreatedIsReportedAndNothingRecords) {
    rig.start(kConnectMs);
    // A folder below a plain file cannot exist.
    control().setFolder(QString::fromStdString(rig.file("com.ini").string() + "/logs"));
    // Recording refuses to start: one error box names the failure and the button still reads Log.
    control().recordButton().click();
    EXPECT_FALSE(control().logging());
    ASSERT_EQ(boxTexts().size(), 1u);
    EXPECT_EQ(rig.dialogs.shown[0].kind, BoxKind::Error);
    EXPECT_NE(boxTexts()[0].find("Cannot create"), std::string::npos) << boxTexts()[0];
    EXPECT_FALSE(control().indicator().isVisible());
    EXPECT_EQ(control().recordButton().text(), "Log");
}

TEST_F(LiveLogControlTest, TheChosenFolderHoldsEveryLogAndNoneOverwritesAnother) {
    rig.start(kConnectMs);
    const auto chosen = rig.appFolder / "workshop";
    std::vector<QString> offered;
    QString answer = QString::fromStdString(chosen.string());
    // Every question must ask for a folder. The offered folders are kept to see which one the
    // second dialog starts from.
    rig.files.answer = [&](const FileQuestion& question) {
        EXPECT_EQ(question.kind, FileQuestion::Kind::Folder);
        offered.push_back(question.folder);
        return answer;
    };
    control().folderButton().click();
    // An empty answer stands for a cancelled dialog.
    answer.clear();
    control().folderButton().click();  // cancelled: the folder stays
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1].toStdString(), chosen.string());

    // Two logs inside one simulated second must still get two files, both with rows, and none may
    // land in the default folder.
    for (int i = 0; i < 2; ++i) {  // twice within the same second
        control().recordButton().click();
        rig.run(300);
        control().recordButton().click();
    }
    const auto files = FilesIn(chosen);
    ASSERT_EQ(files.size(), 2u);
    for (const auto& f : files) EXPECT_GT(ReadCsv(f).lines.size(), 1u) << f;
    EXPECT_TRUE(FilesIn(logs).empty());
}

TEST_F(LiveLogControlTest, AnotherControllerGetsAFileOfItsOwn) {
    rig.start(kConnectMs);
    control().recordButton().click();
    rig.run(1000);
    const auto first = control().log().path();
    // Loading settings under serial 777001 switches the log to a new file while recording goes on.
    rig.engine->editor().LoadIntoEditor(rig.engine->settings(), rig.screen().versionInfo,
                               "777001");  // as a reconnection to another unit reads
    rig.run(1000);
    ASSERT_TRUE(control().logging());
    // The first 25 characters of the name are the prefix and time stamp, so what remains is the
    // serial part.
    EXPECT_EQ(control().log().path().filename().string().substr(25), "SN777001.csv");
    EXPECT_GT(control().log().rows(), 5);
    EXPECT_GT(ReadCsv(first).lines.size(), 5u) << "the first controller's rows stay";
}

}  // namespace
}  // namespace rkx::test
