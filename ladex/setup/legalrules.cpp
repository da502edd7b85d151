/*
 * Implements the legal statement screen's record changes on the data module's system and legal
 * datasets. Each change runs inside runSetupCommand with the one dataset it touches, enters edit
 * only when not already editing, and posts at once.
 */
#include "ladex/setup/legalrules.h"

#include "ladex/setup/setupcommand.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"

namespace ladex {

LegalRules::LegalRules(TDM& dm, ui::MessageService& messages) : dm_(dm), messages_(messages) {}

bool LegalRules::watermark() const {
    return dm_.dbsys.isOpen() && dm_.dbsys.asBool(common::sysflag::kWatermark);
}

bool LegalRules::toggleWatermark() {
    tables::Dataset& sys = dm_.dbsys;
    // A closed or empty system record is left alone, and its current state is returned.
    if (!sys.isOpen() || sys.isEmpty()) return watermark();
    runSetupCommand(messages_, {&sys}, [&] {
        if (!sys.isEditing()) sys.edit();
        sys.setValue(common::sysflag::kWatermark, !sys.asBool(common::sysflag::kWatermark));
        sys.post();
    });
    return watermark();
}

bool LegalRules::resetStatement() {
    tables::Dataset& legl = dm_.dblegl;
    if (!legl.isOpen() || legl.isEmpty()) return false;
    return runSetupCommand(messages_, {&legl}, [&] {
        if (!legl.isEditing()) legl.edit();
        // The text kept in ltwomem is copied over lrecmemo.
        legl.setValue(QStringLiteral("lrecmemo"), legl.asString(QStringLiteral("ltwomem")));
        legl.post();
    });
}

bool LegalRules::postStatement() {
    return runSetupCommand(messages_, {&dm_.dblegl}, [this] { dm_.dblegl.postPending(); });
}

}  // namespace ladex
