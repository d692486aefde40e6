#pragma once

#include <QPoint>
#include <QRect>
#include <functional>

class QQuickItem;

// Where a point of a frameless window falls: client area, caption band or one of the eight
// grips. Pure, so the same answers hold on every window system.
class MxWindowHitTest
{
public:
    enum Code {
        Client = 1,
        Caption = 2,
        Left = 10,
        Right = 11,
        Top = 12,
        TopLeft = 13,
        TopRight = 14,
        Bottom = 15,
        BottomLeft = 16,
        BottomRight = 17,
    };

    // window: the window's rectangle in screen coordinates (right and bottom edges exclusive);
    // pos: the point in screen coordinates. onVisibleItem, when given, tells whether the point
    // lies on a hit-test-visible item; it is asked only for caption and grip answers.
    static int code(const QRect &window, const QPoint &pos, int captionHeight, int gripWidth,
                    int gripHeight, const std::function<bool()> &onVisibleItem = {});

    // True when pos (in the coordinates of root) lies on an item below root whose attached
    // hitTestVisible is set. Items without the attached object are looked through.
    static bool onHitTestVisibleItem(QQuickItem *root, const QPoint &pos);
};
