#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace varn {

enum class LayoutKind {
    Group,    // a titled group box
    Frame,    // a plain frame without a title
    Label,    // a static text
    Control,  // a widget for the window model's control of the same name
    Tabs,     // the page control (a control of the model as well)
    Page,     // a page of the page control
};

// One widget of the main window. Rectangles are in the parent's coordinates; the parent is named
// by its objectName, empty for the window's central area.
struct LayoutItem {
    LayoutKind kind;
    QString name;
    QString parent;
    QRect rect;
    int fontPx = 12;
    QString text;            // group title, label text or page title
    QString accessibleName;  // controls: the label or caption that names them, qualified
    QString hint;            // groups and labels that carry a hint of their own
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
};

// Every widget of the main window in tab order, each container before what it holds.
const std::vector<LayoutItem>& mainFormLayout();

// The central area that holds them, without the menu bar.
QSize mainFormClientSize();

}  // namespace varn
