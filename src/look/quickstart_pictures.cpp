/*
 * Builds the images a quick-start QTextDocument looks up by "rkx:" URL: the product picture
 * rendered into a fixed-size image, and each function-column button picture drawn at 96 pixels.
 * Registering them as image resources lets the page's img tags resolve without any files on disk.
 */
#include "look/quickstart_pictures.h"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <utility>

#include "look/button_pictures.h"
#include "look/product_picture.h"

namespace rkx {

namespace {

QImage ProductImage() {
    // The product is painted without its title onto a white 1360 by 940 canvas, and the picture
    // keeps its proportions within it.
    QImage image(1360, 940, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    PaintProductPicture(p, QRectF(image.rect()), false);
    return image;
}

}  // namespace

void AddQuickStartPictures(QTextDocument& document) {
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rkx:product")),
                         ProductImage());
    const std::pair<const char*, ButtonPicture> pictures[] = {
        {"rkx:f1", ButtonPicture::Help},         {"rkx:f2", ButtonPicture::OpenFolder},
        {"rkx:f3", ButtonPicture::Floppy},       {"rkx:f4", ButtonPicture::Gear},
        {"rkx:f5", ButtonPicture::MeasuringCup}, {"rkx:f7", ButtonPicture::UpDownArrows},
        {"rkx:port", ButtonPicture::Port},
    };
    for (const auto& [url, picture] : pictures) {
        document.addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(url)),
                             DrawButtonPicture(picture, 96).toImage());
    }
}

}  // namespace rkx
