#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

// Checks of a window as the user sees it: its grab, parts of it by colour,
// and a small grey thumbnail compared with one kept in the sources under
// tests/front/views/screenshots. WTR_UPDATE_SCREENSHOTS=1 writes the
// thumbnail instead (scripts/update-screenshots.sh).
namespace window_screenshot
{
// The size the windows are grabbed at.
const QSize s_shot_size(1280, 860);
const QSize s_thumbnail_size(128, 86);
// Mean difference per pixel, of 255, allowed between the thumbnails: fonts,
// styles and Qt versions move text and edges by a pixel or two.
const double s_thumbnail_tolerance = 12.0;

inline bool near(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Share of the pixels in the rectangle for which the test holds.
inline double share_of(const QImage& image, const QRect& rect, const std::function<bool(QRgb)>& test)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return rect.isEmpty() ? 0.0 : double(count) / (rect.width() * rect.height());
}

// The widget's place in the window.
inline QRect rect_in(const QWidget& window, const QWidget& widget)
{
    return QRect(widget.mapTo(&window, QPoint(0, 0)), widget.size());
}

// The window grabbed as RGB32; not blank: many colours, not one background.
inline QImage grab_window(QWidget& window)
{
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 50);
    return shot;
}

// Compares the shot's thumbnail with the reference of that file name, or
// writes it there when WTR_UPDATE_SCREENSHOTS is 1 (the test is then
// skipped).
inline void expect_like_reference(const QImage& shot, const QString& file_name)
{
    const QString reference_file = QString(WTR_TEST_SOURCE_DIR) + "/front/views/screenshots/" + file_name;
    const QImage thumbnail = shot.scaled(s_thumbnail_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(QImage::Format_Grayscale8);
    if (qEnvironmentVariableIntValue("WTR_UPDATE_SCREENSHOTS") == 1)
    {
        ASSERT_TRUE(thumbnail.save(reference_file, "PNG"));
        GTEST_SKIP() << "wrote " << reference_file.toStdString();
    }
    const QImage reference(reference_file);
    ASSERT_FALSE(reference.isNull()) << reference_file.toStdString();
    ASSERT_EQ(reference.size(), s_thumbnail_size);
    const QImage expected = reference.convertToFormat(QImage::Format_Grayscale8);
    double difference = 0.0;
    for (int y = 0; y < s_thumbnail_size.height(); ++y)
        for (int x = 0; x < s_thumbnail_size.width(); ++x)
            difference += std::abs(qGray(thumbnail.pixel(x, y)) - qGray(expected.pixel(x, y)));
    difference /= s_thumbnail_size.width() * s_thumbnail_size.height();
    EXPECT_LE(difference, s_thumbnail_tolerance) << "renew the reference with scripts/update-screenshots.sh";
}
} // namespace window_screenshot
