/*
 * A group box with two sets of children in the same area: the question (prompt, volume entry,
 * unit, Ok, Skip, problem) and the answer (result, note, Close), of which refresh shows one set by
 * model.asking. The buttons and Enter call the engine's test results directly, and the panel
 * itself changes only when refresh passes it a new model. clearRequests works as a counter: each
 * new value clears the entry once and gives it the focus when the panel is visible.
 */
#include "main_window/flow_result_panel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rkx {

namespace {

constexpr int kMargin = 12;
// 270 less 12 on each side leaves 246 pixels for the texts.
constexpr int kInnerWidth = FlowResultPanel::kWidth - 2 * kMargin;

QLabel* WrappedLabel(const char* name, const QString& style, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(style);
    return label;
}

}  // namespace

FlowResultPanel::FlowResultPanel(Engine& engine, QWidget* parent)
    : QGroupBox(QStringLiteral("Flow test result"), parent), engine_(engine) {
    setObjectName(QStringLiteral("flowResultPanel"));
    setFixedSize(kWidth, kHeight);

    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("flowResultPrompt"));
    // The question set occupies y 24 to 126; the answer set is placed over the same area, and
    // refresh shows only one set at a time.
    prompt_->setGeometry(kMargin, 24, kInnerWidth, 20);
    entry_ = new QLineEdit(this);
    entry_->setObjectName(QStringLiteral("flowResultVolume"));
    entry_->setMaxLength(12);
    entry_->setGeometry(kMargin, 48, 90, 28);
    entry_->installEventFilter(this);
    unit_ = new QLabel(QStringLiteral("l"), this);
    unit_->setGeometry(kMargin + 94, 48, 12, 28);
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("flowResultOk"));
    ok_->setGeometry(kMargin + 112, 48, 60, 28);
    skip_ = new QPushButton(QStringLiteral("Skip"), this);
    skip_->setObjectName(QStringLiteral("flowResultSkip"));
    skip_->setGeometry(kMargin + 178, 48, 68, 28);
    problem_ = WrappedLabel("flowResultProblem", QStringLiteral("color: #b00000;"), this);
    problem_->setGeometry(kMargin, 82, kInnerWidth, 44);

    result_ = WrappedLabel("flowResultFlow", QStringLiteral("font-weight: bold;"), this);
    result_->setGeometry(kMargin, 26, kInnerWidth, 22);
    note_ = WrappedLabel("flowResultNote", {}, this);
    note_->setGeometry(kMargin, 50, kInnerWidth, 48);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    close_->setObjectName(QStringLiteral("flowResultClose"));
    // Close sits in the bottom right corner, at x 270 - 12 - 68 = 190 and y 134 - 36 = 98.
    close_->setGeometry(kWidth - kMargin - 68, kHeight - 36, 68, 28);

    connect(ok_, &QPushButton::clicked, this, [this] { answer(); });
    connect(skip_, &QPushButton::clicked, this, [this] { engine_.testResults().SkipVolume(); });
    connect(close_, &QPushButton::clicked, this, [this] { engine_.testResults().CloseResult(); });
}

// Enter in the entry is Ok, and ends there: the window would hand it on to its own panels.
bool FlowResultPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == entry_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            answer();
            // Returning true consumes the key, so the window never sees it.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void FlowResultPanel::answer() {
    // The raw text goes to the engine; whether it is a valid volume comes back as the model's
    // problem text.
    engine_.testResults().AnswerVolume(entry_->text().toStdString());
}

void FlowResultPanel::refresh(const FlowResultModel& model) {
    for (QWidget* part :
         std::initializer_list<QWidget*>{prompt_, entry_, unit_, ok_, skip_, problem_}) {
        part->setVisible(model.asking);
    }
    for (QWidget* part : std::initializer_list<QWidget*>{result_, note_, close_}) {
        part->setVisible(!model.asking);
    }
    prompt_->setText(QString::fromStdString(model.prompt));
    problem_->setText(QString::fromStdString(model.problem));
    result_->setText(QString::fromStdString(model.result));
    note_->setText(QString::fromStdString(model.note));
    setVisible(model.visible);
    // Comparing with the last counter seen, rather than reading a flag, clears the entry once per
    // request, however often refresh runs.
    if (model.clearRequests != clearRequestsSeen_) {
        clearRequestsSeen_ = model.clearRequests;
        entry_->clear();
        // The focus is given only while the panel is shown.
        if (model.visible) entry_->setFocus();
    }
}

}  // namespace rkx
