// Keeps each form's position, size and window state in the settings store under "System", one
// value per property named after the form's tag: "(Main)_Left", "(Main)_Top", "(Main)_Width",
// "(Main)_Height", "(Main)_WindowState". A tag is the bare name ("Main", never "(Main)"): the
// store alone puts the parentheses around it. A form whose keys are spelled otherwise names them
// itself (PlacementKeys); a key left empty is neither read nor written. A program that keeps its
// window in a group of its own names the group.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// The names, under "System", of the values that keep one form's placement.
struct PlacementKeys {
    QString left = {};
    QString top = {};
    QString width = {};
    QString height = {};
    QString windowState = {};
    QString group = QStringLiteral("System");  // the group of the settings store the values live in
    // Left and Top of the window's frame rather than of its client area, for a program that has
    // always kept them so.
    bool framePosition = false;

    // "(Tag)_Property" for the bare tag: the one place where a tag becomes a key name.
    static QString name(const QString& tag, const QString& property);
    // "(Tag)_Left", "(Tag)_Top", "(Tag)_Width", "(Tag)_Height", "(Tag)_WindowState".
    static PlacementKeys forTag(const QString& tag);
    // "(Tag)_Left" and "(Tag)_Top" only.
    static PlacementKeys positionOf(const QString& tag);
};

class PlacementStore {
public:
    enum class What { PositionOnly, PositionAndSize };

    static void restore(QWidget* form, const PlacementKeys& keys);
    static void save(const QWidget* form, const PlacementKeys& keys);
    static void attach(QWidget* form, const PlacementKeys& keys);

    // Restores a form from the stored values (nothing stored: the form stays as it is). A stored
    // position that would put the form off every screen is not applied.
    static void restore(QWidget* form, const QString& tag, What what = What::PositionAndSize);
    static void save(const QWidget* form, const QString& tag, What what = What::PositionAndSize);
    // Installs an event filter that restores on the first show and saves on close. A form with
    // no stored size is made, on its first show, at least as large as its controls ask
    // (fitContents); a stored size is the user's and stays as it was left.
    static void attach(QWidget* form, const QString& tag, What what = What::PositionAndSize);

    // Widens and heightens a form to at least its size hint (what its layout's controls need at
    // the form's font), within the available area of its screen; a form is never made smaller.
    // A placed form grows from its top-left corner and stays on its screen; a window not yet
    // placed is left for the window system (or its owner) to place.
    static void fitContents(QWidget* form);
};

}  // namespace ui
