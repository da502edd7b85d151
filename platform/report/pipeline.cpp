/*
 * Walks a source through its virtual moves: first() and next() move it and then skip records that
 * don't match the master's link fields, with eof_ keeping where the walk ended.
 */
#include "pipeline.h"

namespace report {

Pipeline::Pipeline(const QString& name, Records records) : name_(name), records_(records) {}

Pipeline::~Pipeline() = default;

void Pipeline::setMaster(Pipeline* master, const QStringList& masterFields, const QStringList& detailFields) {
    master_ = master;
    masterFields_ = masterFields;
    detailFields_ = detailFields;
}

bool Pipeline::matchesMaster() const {
    if (!master_ || masterFields_.isEmpty()) return true;
    for (int i = 0; i < masterFields_.size() && i < detailFields_.size(); ++i) {
        const QVariant m = master_->value(masterFields_[i]);
        const QVariant d = value(detailFields_[i]);
        // Fields pair by position, up to the shorter list, and compare as text: a master 42
        // matches a detail "42".
        if (m.toString() != d.toString()) return false;
    }
    return true;
}

bool Pipeline::skipToMatch(bool found) {
    while (found && !matchesMaster()) found = sourceNext();
    eof_ = !found;
    return found;
}

void Pipeline::restorePosition(const QVariant& bookmark) {
    gotoBookmark(bookmark);
    eof_ = false;
}

bool Pipeline::first() {
    // CurrentOnly never moves the source: first() checks the record it stands on, and next() ends
    // the walk.
    if (records_ == Records::CurrentOnly) {
        eof_ = !sourceHasRecord() || !matchesMaster();
        return !eof_;
    }
    return skipToMatch(sourceFirst());
}

bool Pipeline::next() {
    if (eof_) return false;
    if (records_ == Records::CurrentOnly) {
        eof_ = true;
        return false;
    }
    return skipToMatch(sourceNext());
}

}  // namespace report
