// rkx-quickstart-pdf IN.html OUT.pdf: turns a quick-start page into the PDF that F1 opens,
// with the tool's own drawn pictures in place of the page's "rkx:" images. Run by the build.
#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <cstdio>

#include "look/quickstart_pictures.h"
#include "platform/program_fonts.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    rkx::LoadProgramFonts();
    if (argc != 3) {
        std::fprintf(stderr, "usage: rkx-quickstart-pdf IN.html OUT.pdf\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rkx-quickstart-pdf: cannot read %s\n", argv[1]);
        return 1;
    }
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    rkx::AddQuickStartPictures(document);
    document.setHtml(QString::fromUtf8(in.readAll()));

    const QString out = QString::fromLocal8Bit(argv[2]);
    {
        QPdfWriter writer(out);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(document.metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QStringLiteral("R-KX service tool"));
        document.print(&writer);
    }
    if (!QFile::exists(out) || QFile(out).size() == 0) {
        std::fprintf(stderr, "rkx-quickstart-pdf: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
