#pragma once

#include <QImage>
#include <QList>

namespace ImageList {

// The four 16 x 16 images: up and down triangles for the column headers,
// then a grey and a navy arrow for the rows.
QList<QImage> images();

} // namespace ImageList
