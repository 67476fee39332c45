// Answers the windows' questions for files and folders in place of the desktop's dialogs,
// and keeps each question asked.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/file_chooser.h"

namespace rkx::test {

class FakeFileChooser final : public FileChooser {
  public:
    QString choose(QWidget*, const FileQuestion& question) override {
        asked.push_back(question);
        return answer ? answer(question) : QString();
    }

    void tellFailure(QWidget*, const QString& title, const QString& text) override {
        failureTitles << title;
        failures << text;
    }

    std::vector<FileQuestion> asked;
    // What the windows said of a file they could not use, and the boxes' titles.
    QStringList failures;
    QStringList failureTitles;
    // Unset, every question is cancelled.
    std::function<QString(const FileQuestion&)> answer;
};

}  // namespace rkx::test
