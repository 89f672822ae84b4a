#include "view/ImageList.h"

namespace ImageList {

namespace {

QImage blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// A solid triangle whose base is the full width of the bottom (or top) row, narrowing
// by one pixel on each side per row towards the middle.
QImage triangle(bool up) {
    QImage image = blank(16);
    const QRgb slate = qRgb(67, 79, 124);
    for (int step = 0; step < 8; ++step) {
        const int y = up ? 15 - step : step;
        for (int x = step; x < 16 - step; ++x)
            image.setPixel(x, y, slate);
    }
    return image;
}

QImage arrow(QRgb color) {
    QImage image = blank(16);
    for (int x = 0; x < 16; ++x) {
        image.setPixel(x, 7, color);
        image.setPixel(x, 8, color);
    }
    // The head: 6 pixels high, 2 deep, near the right edge.
    for (int y = 5; y <= 10; ++y) {
        image.setPixel(12, y, color);
        image.setPixel(13, y, color);
    }
    return image;
}

} // namespace

QList<QImage> images() {
    return {triangle(true), triangle(false), arrow(qRgb(82, 82, 82)), arrow(qRgb(0, 17, 92))};
}

} // namespace ImageList
