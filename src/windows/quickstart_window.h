// The quick-start page in a window of the tool's own, for a desktop that cannot show the PDF
// that F1 opens. It shows the page the PDF is made from, with the same drawn pictures.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

namespace rkx {

class QuickStartWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit QuickStartWindow(QWidget* parent = nullptr);

    // Reads the page at `path` and shows it from its top. False when it cannot be read; the
    // page shown before, if any, stays.
    bool load(const QString& path);

    // The page last loaded.
    const QString& page() const { return page_; }
    QTextBrowser& browser() { return *browser_; }

  protected:
    // Esc closes the page, as it closes the tool's other windows.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QTextBrowser* browser_;
    QString page_;
};

}  // namespace rkx
