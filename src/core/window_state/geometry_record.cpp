/*
 * Tells a record apart from a default-constructed one, comparing every member.
 */
#include "core/window_state/geometry_record.h"

namespace vexmor {

bool IsDefaultGeometry(const SavedGeometry& record) { return record == SavedGeometry{}; }

}  // namespace vexmor
