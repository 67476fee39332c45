// The history window (F8, or the History button under the dashboard): the connected
// controller's points newest first, or any serial's, searched by serial and date; what each
// point changed by field caption; two points side by side with their difference table; a
// point opened in the editor as F2 opens a file, or saved as a mapping file. Reads that
// changed nothing, and runs against the device simulator, can be left out.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "history/history_store.h"

class QCheckBox;
class QPixmap;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace rkx {

class HistoryListModel;

// A clock face with a turning-back arrow, for the History button.
QPixmap HistoryPicture(int size);

class HistoryWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit HistoryWindow(HistoryStore& store, QWidget* parent = nullptr);

    // The serial of the controller connected now; empty when none answered yet.
    std::function<std::string()> connectedSerial;
    std::function<std::vector<std::string>()> presetNames;
    // Loads a point into the editor; a text saying why not, or empty when it was loaded.
    std::function<QString(const RestorePoint&)> openInEditor;
    // The path to save a mapping file to, asked with the usual dialog; empty: cancelled.
    std::function<QString(const QString& suggestedName)> chooseSaveFile;
    // Whether points go to a shared server; the list then shows which have not yet.
    bool sharing = false;

    // Lists the connected controller's points (every point when none is connected).
    void showConnectedController();
    // Lists the points of the serial and dates in the search fields.
    void search();
    // Says how the sharing stands, under the list.
    void setSharingNote(const QString& note);

    HistoryListModel& model() { return *model_; }
    QTableView& list() { return *list_; }
    QLineEdit& serialField() { return *serial_; }
    QCheckBox& hideUnchangedSwitch() { return *hideUnchanged_; }
    QCheckBox& hideDemoSwitch() { return *hideDemo_; }
    void selectRows(const std::vector<int>& rows);
    QString detailCaption() const;
    // The difference table's rows as text, "caption: left -> right", for tests.
    QStringList detailRows() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void afterListing();
    void fitColumns();
    void showDetail();
    void openSelectedInEditor();
    void saveSelected();
    std::vector<int> selectedRows() const;
    void fillDifferences(const std::vector<FieldDifference>& rows, const QString& leftTitle,
                         const QString& rightTitle);

    HistoryStore& store_;
    HistoryListModel* model_;
    QLineEdit* serial_;
    QCheckBox* byDate_;
    QCheckBox* hideUnchanged_;
    QCheckBox* hideDemo_;
    QDateEdit* from_;
    QDateEdit* to_;
    QTableView* list_;
    QLabel* detailCaption_;
    QTableWidget* differences_;
    QPushButton* openButton_;
    QPushButton* saveButton_;
    QLabel* note_;
    QString listedSerial_;  // the serial searched, as typed
};

}  // namespace rkx
