/*
 * Builds a group's header and footer bands, named from the definition or else the group name plus
 * "Header" or "Footer", and switches the break key back to a field.
 */
#include "group.h"

namespace report {

Group::Group(const GroupDef& def)
    : def_(def),
      header_(std::make_unique<Band>(BandKind::GroupHeader,
                                     def.headerBand.isEmpty() ? def.name + QStringLiteral("Header") : def.headerBand,
                                     def.headerHeight)),
      footer_(std::make_unique<Band>(BandKind::GroupFooter,
                                     def.footerBand.isEmpty() ? def.name + QStringLiteral("Footer") : def.footerBand,
                                     def.footerHeight)) {}

void Group::setBreakField(const QString& pipeline, const QString& field) {
    def_.pipeline = pipeline;
    def_.field = field;
    // Cleared because a set key function would win over the field when keys are read.
    key_ = nullptr;
}

}  // namespace report
