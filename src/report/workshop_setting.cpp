#include "report/workshop_setting.h"

#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace rkx {

QString ReadWorkshopName(const QString& folder) {
    const QSettings file(QDir(folder).filePath(QString::fromLatin1(kWorkshopFileName)),
                         QSettings::IniFormat);
    const QVariant value = file.value(QStringLiteral("Report/Workshop"));
    // An unquoted name with a comma reads as a list; it is still the one name.
    const QString name = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QStringLiteral(", "))
                             : value.toString();
    return name.simplified();
}

}  // namespace rkx
