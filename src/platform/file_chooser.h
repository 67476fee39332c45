// The questions the windows ask about files and folders, and who answers them: the
// desktop's dialogs in the program, a script of answers in the tests.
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
};

// The desktop's own file and folder dialogs, modal over `parent`.
class DesktopFileChooser final : public FileChooser {
  public:
    QString choose(QWidget* parent, const FileQuestion& question) override;
};

}  // namespace rkx
