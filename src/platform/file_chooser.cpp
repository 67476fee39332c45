/*
 * Answers a FileQuestion with a modal QFileDialog and reports failures with a warning message box.
 */
#include "platform/file_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace rkx {

QString DesktopFileChooser::choose(QWidget* parent, const FileQuestion& question) {
    QFileDialog dialog(parent, question.title, question.folder, question.filter);
    // Folder questions keep the dialog's default accept mode and list directories only; mustExist
    // matters only for Open, and askBeforeReplacing only for Save.
    switch (question.kind) {
        case FileQuestion::Kind::Folder:
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            break;
        case FileQuestion::Kind::Open:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(question.mustExist ? QFileDialog::ExistingFile
                                                  : QFileDialog::AnyFile);
            break;
        case FileQuestion::Kind::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            // The option is the inverse of askBeforeReplacing, so the overwrite prompt appears
            // only when the question asks for it.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !question.askBeforeReplacing);
            break;
    }
    if (!question.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(question.defaultSuffix);
    if (!question.name.isEmpty()) dialog.selectFile(question.name);
    // A rejected dialog or an empty selection returns an empty string, which callers read as
    // cancelled; otherwise the first selected path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void DesktopFileChooser::tellFailure(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

}  // namespace rkx
