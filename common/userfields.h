// The user fields 1 to 11: the bill fields whose captions, on screen and in print, come from the
// captions record `lbls` and that can have a pick list. Every screen, rule and upgrade that
// names one of them reads it from this one table.
#pragma once

#include <QLatin1StringView>
#include <QVector>

namespace common {

struct UserField {
    int number;                             // 1 ... 11
    QLatin1StringView control;              // the main window's entry: ecustorder ... eTotalQty
    QLatin1StringView field;                // the bill field: HCustOrderNo ... of BOLH, DTQty of BOLD
    int width;                              // the most characters the bill field holds
    QLatin1StringView captionField;         // its caption on screen, in lbls: yCustOrderLabel ...
    QLatin1StringView printedCaptionField;  // its caption in print, in lbls: ypCustOrderLabel ...
    QLatin1StringView switchField;          // its pick list offered or not, in lbls: yusedb01 ...
    QLatin1StringView table;                // its pick-list table: USER01 ...
    QLatin1StringView listField;            // the one field of that table: user01 ...
    int listWidth;                          // the characters that field holds
    QLatin1StringView dataset;              // the data module's dataset of the list: dbuser01 ...
    QLatin1StringView screen;               // the list's maintenance screen: Tfmmntuser01 ...

    // User field 10 (the special instructions) takes its list from `sicd`: it has no pick list.
    bool hasPickList() const { return !table.isEmpty(); }
};

// The eleven user fields in number order.
const QVector<UserField>& userFields();
// The ten with a pick list, in number order.
const QVector<UserField>& pickLists();
// The user field of a number; nullptr for none.
const UserField* findUserField(int number);

}  // namespace common
