// What the e-mail settings screen decides, without a window: the one record of EACC held in edit
// (a first record inserted on an empty table), the password kept sealed, and every way out storing
// what was changed while a record nobody typed into is dropped.
#pragma once

#include <QString>

namespace tables {
class Dataset;
}

namespace ladex {

class EmailSettingsRules {
public:
    EmailSettingsRules(tables::Dataset& eacc, QString dataFolder);

    // On show: the first record in edit, or a new one when the table is empty. A password stored
    // in clear by older data is sealed into the record now, so that the close stores it sealed.
    void begin();
    // The password for the password box (shown as "*"). Empty, with *problem saying why, when the
    // stored one cannot be opened (a data folder restored without its key file).
    QString storedPassword(QString* problem) const;
    // What the user typed into the password box, sealed into the record at once. Throws
    // std::runtime_error when the key file cannot be made or the password is too long.
    void setTypedPassword(const QString& typed);
    // Every way out: a changed record is posted (a post the table refuses throws, the record stays
    // in edit); an unchanged one goes back to browse, and a new record without typing is dropped.
    void finish();

    static constexpr int kPasswordLength = 100;

private:
    tables::Dataset& eacc_;
    QString folder_;
};

}  // namespace ladex
