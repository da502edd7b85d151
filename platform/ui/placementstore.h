// Keeps each form's position, size and window state in the settings store under "System", one
// value per property named after the form's tag: "(Main)_Left", "(Main)_Top", "(Main)_Width",
// "(Main)_Height", "(Main)_State". The login form keeps only its left and top.
#pragma once

#include <QString>

class QWidget;

namespace ui {

class PlacementStore {
public:
    enum class What { PositionOnly, PositionAndSize };

    // Restores a form from the stored values (nothing stored: the form stays as it is). A stored
    // position that would put the form off every screen is not applied.
    static void restore(QWidget* form, const QString& tag, What what = What::PositionAndSize);
    static void save(const QWidget* form, const QString& tag, What what = What::PositionAndSize);
    // Installs an event filter that restores on the first show and saves on close.
    static void attach(QWidget* form, const QString& tag, What what = What::PositionAndSize);
};

}  // namespace ui
