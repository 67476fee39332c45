/*
 * Registers each .ttf and .otf file in the fonts folder beside the program with Qt's font database
 * and returns the distinct families they add; the form without arguments uses the running
 * program's folder.
 */
#include "platform/program_fonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

namespace rkx {

QStringList LoadProgramFonts(const QString& programFolder) {
    const QDir fonts(QDir(programFolder).filePath(QStringLiteral("fonts")));
    QStringList families;
    // A missing folder lists nothing, so the result is then empty.
    const QStringList files = fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                                              QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
        if (id < 0) {
            qWarning("could not load the font %s",
                     qPrintable(QDir::toNativeSeparators(fonts.filePath(file))));
            continue;
        }
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            // Files that share a family list it once, in first-seen order.
            if (!families.contains(family)) families << family;
        }
    }
    return families;
}

QStringList LoadProgramFonts() {
    return LoadProgramFonts(QCoreApplication::applicationDirPath());
}

}  // namespace rkx
