// The questions the windows ask about files and folders, and who answers them: the
// desktop's dialogs in the program, a script of answers in the tests. The same one is told
// when a chosen file could not be written or read, so that tests hear of it too.
#pragma once

#include <QString>

class QWidget;

namespace rkx {

struct FileQuestion {
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString title;
    QString folder;                  // where the dialog starts
    QString name;                    // a file name suggested there; none for a folder
    QString filter;                  // "PDF (*.pdf)"; none for a folder
    QString defaultSuffix;           // added to a name typed without one
    bool askBeforeReplacing = true;  // Save
    bool mustExist = true;           // Open
};

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // The path chosen, or empty when the operator cancelled.
    virtual QString choose(QWidget* parent, const FileQuestion& question) = 0;
    // A chosen file could not be used: `text` says which and why.
    virtual void tellFailure(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The desktop's own file and folder dialogs, modal over `parent`.
class DesktopFileChooser final : public FileChooser {
  public:
    QString choose(QWidget* parent, const FileQuestion& question) override;
    // A warning box, modal over `parent`.
    void tellFailure(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace rkx
