#pragma once

#include <ostream>

namespace beadloom {

// The runner's content check. Reads the level, grid and collections documents under the current
// engine::Resources root and builds the level table from them; writes one line per level (number,
// picture id, category, colour count, paintable count), one "PROBLEM:" line per problem and a
// summary line to `out`. Problems: a document that cannot be read, a level number without a level
// element, a picture id or background name that is not plain, a level without a grid, a grid that
// is not 625 cells, a cell (outside column 0) that is not eight hexadecimal digits or not written
// in lower case, a missing "ImagesCL/" + id image (png), a category that no collection of the
// collections document has. Returns the number of problems; 0 means the content is sound.
int RunContentCheck(std::ostream& out);

} // namespace beadloom
