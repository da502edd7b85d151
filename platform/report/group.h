// A group of the report's records: a break whenever the value of its key field changes from one
// record of the data pipeline to the next, with a header band before and a footer band after
// each run of equal keys. Groups nest in the order they were added (the first is the outermost).
#pragma once

#include "band.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace report {

struct GroupDef {
    QString name;      // "ppGroup5"
    QString pipeline;  // the key field: pipeline name and field name
    QString field;
    QString headerBand;  // band names, used by the elements' `band`
    double headerHeight = 0;
    QString footerBand;
    double footerHeight = 0;
    bool newPage = false;        // each group after the first starts on a new page
    bool keepTogether = false;   // a group that would break across pages starts on a new page
                                 // (unless it does not fit on one page even so)
    bool reprintHeader = false;  // print the group header again at the top of a continued page
};

class Group {
public:
    explicit Group(const GroupDef& def);

    const QString& name() const { return def_.name; }
    const GroupDef& def() const { return def_; }
    Band& header() { return *header_; }
    Band& footer() { return *footer_; }
    const Band& header() const { return *header_; }
    const Band& footer() const { return *footer_; }

    // The key: a field of a pipeline, or a function of the current records (which wins).
    void setBreakField(const QString& pipeline, const QString& field);
    void setBreakKey(std::function<QVariant()> key) { key_ = std::move(key); }
    const std::function<QVariant()>& breakKey() const { return key_; }

    bool newPage() const { return def_.newPage; }
    void setNewPage(bool on) { def_.newPage = on; }
    bool keepTogether() const { return def_.keepTogether; }
    void setKeepTogether(bool on) { def_.keepTogether = on; }
    bool reprintHeader() const { return def_.reprintHeader; }
    void setReprintHeader(bool on) { def_.reprintHeader = on; }

private:
    GroupDef def_;
    std::unique_ptr<Band> header_;
    std::unique_ptr<Band> footer_;
    std::function<QVariant()> key_;
};

}  // namespace report
