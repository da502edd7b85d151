// Display formats of bound values and variables, as the report layouts write them:
// numbers "#", "0", ".00", "0.00", "#,0.00", "#,##0"; dates "m/dd/yyyy", "mm/dd/yy", "dd-mmm-yyyy";
// times "hh:nn:ss", "h:nn AM/PM". Without a format: text trimmed of trailing blanks, numbers in
// their shortest form, dates "MM/dd/yyyy", logicals "True"/"False", empty for NULL.
#pragma once

#include <QString>
#include <QVariant>

namespace report {

class DisplayFormat {
public:
    static QString apply(const QVariant& value, const QString& format);
    static QString formatNumber(double value, const QString& format);
    static QString formatDate(const QDate& date, const QString& format);
    static QString formatDateTime(const QDateTime& value, const QString& format);
};

}  // namespace report
