/*
 * Classifies a screen point against a frameless window as client area, caption band or one of
 * eight resize grips. It also searches a Qt Quick item tree for items marked hit-test visible, so
 * the caller can turn a caption or grip answer back into a client click.
 */
#include "quick/MxWindowHitTest.h"

#include "quick/MxQuickWindow.h"
#include "quick/MxQuickWindowAttach.h"

#include <QQuickItem>
#include <QtQml>

// Example with window (0,0,800,600), caption 30 and grips 4: (400,2) gives Top, (400,20) gives
// Caption, (2,10) gives Left and (798,598) gives BottomRight.
int MxWindowHitTest::code(const QRect &window, const QPoint &pos, int captionHeight, int gripWidth,
                          int gripHeight, const std::function<bool()> &onVisibleItem)
{
    const int left = window.x();
    const int top = window.y();
    const int right = window.x() + window.width();
    const int bottom = window.y() + window.height();
    const int x = pos.x();
    const int y = pos.y();

    enum { First, Middle, Last };
    int row = Middle;
    bool inTopGrip = false;
    if (y >= top) {
        if (y < top + gripHeight + captionHeight) {
            row = First;
            // Only the first gripHeight pixels of the First row are the top grip; the rest of that
            // row is the caption band.
            inTopGrip = gripHeight >= 1 && y <= top + gripHeight;
        } else if (y < bottom) {
            row = y >= bottom - gripHeight ? Last : Middle;
        }
    }
    int col = Middle;
    if (gripWidth > 0) {
        if (left <= x && x < left + gripWidth)
            col = First;
        else if (x < right)
            col = x >= right - gripWidth ? Last : Middle;
    }
    // The side grips reach up through the caption band.
    if (row == First && col != Middle && !inTopGrip)
        row = Middle;

    static const int table[3][3] = {
        {TopLeft, Top, TopRight},
        {Left, Client, Right},
        {BottomLeft, Bottom, BottomRight},
    };
    int result = table[row][col];
    if (result == Top && !inTopGrip)
        result = Caption;
    if (result == Client)
        return Client;
    // This is asked last and only for non-client answers, so items marked hit-test visible inside
    // the caption or grips still receive clicks.
    if (onVisibleItem && onVisibleItem())
        return Client;
    return result;
}

bool MxWindowHitTest::onHitTestVisibleItem(QQuickItem *root, const QPoint &pos)
{
    if (!root)
        return false;
    const auto children = root->childItems();
    // Children are tested in childItems() order, and the first match ends the search. Only the x
    // and y offsets are applied, so pos is shifted by them into each child's coordinates before
    // recursing.
    for (QQuickItem *child : children) {
        const QRectF r(child->x(), child->y(), child->width(), child->height());
        if (!r.contains(pos))
            continue;
        auto *attached = qobject_cast<MxQuickWindowAttach *>(qmlAttachedPropertiesObject<MxQuickWindow>(child, false));
        if (attached && attached->hitTestVisible())
            return true;
        const QPoint inner(int(pos.x() - child->x()), int(pos.y() - child->y()));
        if (onHitTestVisibleItem(child, inner))
            return true;
    }
    return false;
}
