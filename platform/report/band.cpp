/*
 * Constructor only: every other band option keeps its in-class default.
 */
#include "band.h"

namespace report {

// Kind, name and height are copied as given; no range is checked, so a zero or negative height is
// stored as is.
Band::Band(BandKind kind, const QString& name, double height) : kind_(kind), name_(name), height_(height) {}

}  // namespace report
