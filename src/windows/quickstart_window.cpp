#include "windows/quickstart_window.h"

#include <QFile>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "look/quickstart_pictures.h"

namespace rkx {

QuickStartWindow::QuickStartWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("quickStartWindow"));
    setWindowTitle(QStringLiteral("Quick-start Velmor R-KX"));
    resize(760, 680);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("quickStartText"));
    // A page is paper-white like its PDF, whatever the look of the window that opened it.
    QPalette paper = browser_->palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    browser_->setPalette(paper);
    browser_->setOpenLinks(false);
    layout->addWidget(browser_);
}

void QuickStartWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool QuickStartWindow::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray html = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;

    // A document of its own, so the pictures are in place before the page asks for them.
    auto* document = new QTextDocument(browser_);
    document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    document->setDocumentMargin(16);
    AddQuickStartPictures(*document);
    document->setHtml(QString::fromUtf8(html));
    // The browser deletes the document it started with; a page shown before is this window's.
    QTextDocument* previous = browser_->document();
    const bool ours = previous != nullptr && previous->parent() == browser_;
    browser_->setDocument(document);
    if (ours) previous->deleteLater();
    browser_->moveCursor(QTextCursor::Start);
    const QString title = document->metaInformation(QTextDocument::DocumentTitle);
    if (!title.isEmpty()) setWindowTitle(title);
    page_ = path;
    return true;
}

}  // namespace rkx
