// The switches of the shipper, system, caption and mandatory-field records as the options screen
// and the first-run questionnaire set them: how each one stores a ticked or chosen value, and the
// rules that tie some of them together. The rules are plain functions over the records, read and
// written through `SwitchValues`, so that a form holding the values in its own widgets uses the
// same rules as a form bound to the data module's datasets.
#pragma once

#include <QHash>
#include <QLatin1StringView>
#include <QString>
#include <QVariant>
#include <QVector>

namespace tables {
class Dataset;
}

namespace common::switches {

// How a switch's control stores its value.
enum class Kind {
    YesNoBox,     // check box: "Y" ticked, "N" not (CTRL and the character switches of sys)
    LogicalBox,   // check box: True ticked, False not (logical switches of sys, man, lbls)
    InvertedBox,  // check box: "N" ticked, "Y" not
    NoYesList,    // list "No" / "Yes" storing "N" / "Y"
    CodedList,    // list whose entries store a code of their own
};

// The record a switch belongs to.
enum class Record { Shipper, System, Captions, Mandatory };

struct Switch {
    QLatin1StringView field;
    Record record;
    Kind kind;
};

// Every switch the screens set, each once.
const QVector<Switch>& allSwitches();
// The switch of a field (case-insensitive); nullptr for a field that is no switch.
const Switch* findSwitch(QStringView field);

// The value a check box of the kind stores ticked or unticked, and back. A list (No/Yes) takes
// "ticked" as "Yes". A value that is neither reads as unticked.
QVariant storedValue(Kind kind, bool ticked);
bool isTicked(Kind kind, const QVariant& stored);
// The same through the switch table; a field that is no switch counts as a "Y"/"N" box.
QVariant storedValue(QStringView field, bool ticked);
bool isTicked(QStringView field, const QVariant& stored);

// The entries of a No/Yes list and what each stores.
struct ListEntry {
    QLatin1StringView shown;
    QLatin1StringView stored;
};
const QVector<ListEntry>& noYesEntries();

// A record's fields as the rules read and write them.
class SwitchValues {
public:
    virtual ~SwitchValues() = default;
    virtual QVariant value(const QString& field) const = 0;
    virtual void setValue(const QString& field, const QVariant& value) = 0;
};

// Values a form keeps itself (the questionnaire's widgets, a test): field names are compared
// without regard to case.
class ValueMap : public SwitchValues {
public:
    ValueMap() = default;
    ValueMap(std::initializer_list<std::pair<QString, QVariant>> values);
    QVariant value(const QString& field) const override;
    void setValue(const QString& field, const QVariant& value) override;
    bool contains(const QString& field) const;

private:
    QHash<QString, QVariant> values_;
};

// The current record of an open dataset; a write puts a record in browse into edit first.
class DatasetValues : public SwitchValues {
public:
    explicit DatasetValues(tables::Dataset& dataset) : dataset_(dataset) {}
    QVariant value(const QString& field) const override;
    void setValue(const QString& field, const QVariant& value) override;

private:
    tables::Dataset& dataset_;
};

// What a rule did: which records it wrote (the caller posts them at once) and the message, if
// any, to show (error icon, OK).
struct Outcome {
    bool shipperWritten = false;
    bool systemWritten = false;
    QString error;
};

// A check box of the shipper or system record was ticked or unticked: stores the box's value
// and applies the interlocks between the bar codes on the bill, NMFC and lot numbers, the PRO
// number and bar code on labels, the units of measure and product IDs with pre-printed forms;
// the PRO-number rule below follows whenever `qflag6` becomes "Y".
Outcome boxClicked(QStringView field, bool ticked, SwitchValues& shipper, SwitchValues& system);

// The PRO number on labels excludes our order number on labels: when `qflag6` is "Y" while
// `qflag3` is "Y", `qflag3` becomes "N". Whether it wrote.
bool applyProOnLabelsRule(SwitchValues& system);

// Product IDs cannot be used with pre-printed dot-matrix forms (`qprtondot` "Y").
bool productIdsAllowed(const SwitchValues& system);
inline constexpr QLatin1StringView kProductIdsRefused{
    "Sorry, you cannot print the Items on the Pre-Printed Bill forms, as the forms will not line up."};

// The NMFC and lot-number boxes are offered only while detail charges are not shown
// (`CShowFlag4` "Y").
bool nmfcAndLotOffered(const SwitchValues& shipper);

// On leaving the options: while detail charges are shown (`CShowFlag4` "N") neither NMFC nor
// lot numbers are; both become "N". Whether it wrote.
bool applyDetailChargesCloseRule(SwitchValues& shipper);

}  // namespace common::switches
