// The link between a control and one field of a dataset. The control shows value() or text()
// whenever changed() fires: on another current record, and on a change of the field made
// anywhere else (another control on the same field, the program setting the value). What the
// user types is written into the field at once, the dataset going into edit mode on the first
// change; the dataset posts it when the user moves to another record, or on an explicit post.
#pragma once

#include "datalink.h"

#include "platform/tables/layout.h"

#include <QVariant>

namespace ui {

class FieldLink : public DataLink {
    Q_OBJECT
public:
    explicit FieldLink(QObject* parent = nullptr);

    void setDataField(tables::Dataset* dataset, const QString& field);
    const QString& fieldName() const { return field_; }
    // An open dataset that has the field.
    bool hasField() const;
    // The field's declaration (a Char of width 0 while there is no field).
    tables::FieldDef fieldDef() const;

    // The field's value in the current record; invalid without a field.
    QVariant value() const;
    QString text() const;
    // The most characters the field takes; 0 when unlimited or unknown.
    int maxLength() const;

    // Writes a value into the field, putting the dataset into edit mode first. False when the link
    // is read-only or the dataset refused: the error is shown, then changed() fires so that the
    // control shows the field as it is held again, never a value that was not stored.
    bool setValue(const QVariant& value);
    // Writes a typed text. False, and nothing written, when the text is no value of the field's
    // type (a partly typed date or number, a number out of the type's range); `error` then says
    // why.
    bool setText(const QString& text, QString* error = nullptr);
    // Whether the last write failed because the record could not be written (another workstation
    // edits or deleted it), as opposed to a text the field cannot hold. The control already shows
    // the stored value again; the next keystroke tries again.
    bool refused() const { return refused_; }

signals:
    void changed();

private:
    void onFieldChanged(const QString& field);

    QString field_;
    bool writing_ = false;
    bool refused_ = false;
};

}  // namespace ui
