/*
 * Turns TrueType font bytes into a signed distance field atlas, then measures text and draws it as
 * textured quads. Loading runs in a fixed order: the raw bytes are checked against the reads
 * stb_truetype would make, then stb_truetype parses them, renders one bitmap per character, and
 * the bitmaps are packed into a single texture. Glyph metrics, kerning and line metrics are kept
 * in atlas pixels, so one atlas serves every text size through a scale factor k. Measuring and
 * drawing share the same line breaking and kerning, which keeps measured and drawn widths equal.
 */
#include "engine/render/SdfFont.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/render/UiDrawList.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include <fmt/format.h>

namespace engine {

namespace {

constexpr char32_t kFirstAscii = 32;
constexpr char32_t kLastAscii = 126;
// 126 - 32 + 1 = 95 characters, which is also the side of the square ASCII kerning table.
constexpr int kAsciiCount = static_cast<int>(kLastAscii - kFirstAscii + 1);
// The distance value stored exactly on a glyph's outline; larger values lie inside the shape and
// smaller ones outside.
constexpr unsigned char kOnEdge = 128;

// Decodes lead byte by lead byte, replacing malformed input with U+FFFD instead of failing.
// Example: E2 82 AC starts as 0x2 with two bytes to follow, becomes 0x82, then 0x20AC, the euro
// sign. Each step consumes at least one byte per character produced, so the reserved size is never
// exceeded.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xe0) == 0xc0) {
            cp = b0 & 0x1f;
            extra = 1;
        } else if ((b0 & 0xf0) == 0xe0) {
            cp = b0 & 0x0f;
            extra = 2;
        } else if ((b0 & 0xf8) == 0xf0) {
            cp = b0 & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an impossible lead byte costs one replacement
            // character, and decoding resumes at the next byte.
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        // The sequence would need bytes past the end of the string, so one replacement character
        // stands for the tail and decoding stops.
        if (i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(0xfffd);
            break;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((b & 0xc0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3f);
        }
        // Only the lead byte is skipped: the byte that broke the sequence may itself start a valid
        // character.
        if (!valid) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Big-endian reads from a range already checked to hold them.
uint32_t U16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}
uint32_t U32(const unsigned char* p) {
    // The casts come before the shifts because an unsigned char promotes to a signed int, where
    // shifting a byte of 0x80 or more by 24 would reach the sign bit.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Where a table lies, counted in bytes from the start of the file. The found flag tells an absent
// table from one that is present but empty.
struct TableRange {
    uint64_t offset = 0;
    uint64_t length = 0;
    bool found = false;
};

// Checks one glyph's outline in glyf: a simple glyph's contour ends, instructions, flags and
// coordinates must fit its byte range; a compound glyph's components must fit and name existing
// glyphs, nested no deeper than stb_truetype can follow without looping.
std::string CheckGlyph(const std::vector<unsigned char>& ttf, const TableRange& glyf,
                       const std::vector<uint64_t>& loca, uint32_t glyph, int depth, int64_t maxExtent) {
    // A glyph naming itself is refused further down; this limit ends longer cycles such as A to B
    // to A. The outermost glyph has depth 0, so eight levels of components pass and a ninth is
    // refused.
    if (depth > 8) {
        return fmt::format("glyph {} nests components too deeply", glyph);
    }
    // Entry glyph + 1 exists because loca holds one more entry than there are glyphs. The caller
    // has already made the entries non-decreasing and kept them inside glyf, so the subtraction
    // below cannot wrap.
    const uint64_t begin = glyf.offset + loca[glyph];
    const uint64_t end = glyf.offset + loca[glyph + 1];
    if (begin == end) {
        return {}; // an empty glyph (a space)
    }
    // The header is ten bytes: the contour count, then the four sides of the bounding box, two
    // bytes each.
    if (end - begin < 10) {
        return fmt::format("glyph {} is shorter than its header", glyph);
    }
    const unsigned char* g = ttf.data() + begin;
    const uint64_t size = end - begin;
    const auto contours = static_cast<int16_t>(U16(g));
    // The box sizes the glyph's bitmap: an inverted or enormous one would ask for a bitmap of
    // negative or absurd size.
    const int64_t xMin = static_cast<int16_t>(U16(g + 2));
    // The values are signed 16-bit, but they are held in 64 bits so that the differences compared
    // with maxExtent cannot overflow.
    const int64_t yMin = static_cast<int16_t>(U16(g + 4));
    const int64_t xMax = static_cast<int16_t>(U16(g + 6));
    const int64_t yMax = static_cast<int16_t>(U16(g + 8));
    if (xMin > xMax || yMin > yMax || xMax - xMin > maxExtent || yMax - yMin > maxExtent) {
        return fmt::format("glyph {} has an unusable bounding box", glyph);
    }
    if (contours > 0) {
        // The position just after the contour end array, where the instruction length is stored.
        // With 2 contours the ends sit at 10 and 12 and the length at 14.
        uint64_t at = 10 + 2 * static_cast<uint64_t>(contours);
        if (at + 2 > size) {
            return fmt::format("glyph {}: contour ends beyond the glyph", glyph);
        }
        // The last contour's end is the index of the last point, so the point count is one more.
        // After this, the position skips the instruction length and the instructions; if that
        // passes the glyph's end, the flag loop reports it.
        const uint32_t points = U16(g + at - 2) + 1;
        at += 2 + U16(g + at);
        // Flags: each may repeat; then the x and y coordinates, 0, 1 or 2 bytes each.
        uint64_t xBytes = 0;
        uint64_t yBytes = 0;
        for (uint32_t n = 0; n < points;) {
            if (at >= size) {
                return fmt::format("glyph {}: point flags beyond the glyph", glyph);
            }
            const unsigned flag = g[at++];
            uint32_t repeat = 1;
            // Bit 8 means the next byte says how many further points share this flag.
            if (flag & 8) {
                if (at >= size) {
                    return fmt::format("glyph {}: point flags beyond the glyph", glyph);
                }
                repeat += g[at++];
            }
            // A repeat count may overshoot the last point; the excess is cut off so that it does
            // not inflate the coordinate sizes.
            repeat = std::min(repeat, points - n);
            // Bit 2 means a one-byte x; without it, bit 16 means x is unchanged and takes no
            // bytes, otherwise x takes two. Bits 4 and 32 do the same for y. Example: flag 0x0A
            // with repeat byte 3 covers 4 points, adding 4 bytes of x and 8 of y.
            xBytes += repeat * ((flag & 2) ? 1u : ((flag & 16) ? 0u : 2u));
            yBytes += repeat * ((flag & 4) ? 1u : ((flag & 32) ? 0u : 2u));
            n += repeat;
        }
        if (at + xBytes + yBytes > size) {
            return fmt::format("glyph {}: coordinates beyond the glyph", glyph);
        }
        return {};
    }
    if (contours == 0) {
        return {};
    }
    // A negative contour count marks a compound glyph, whose component records follow the header
    // directly.
    uint64_t at = 10;
    const uint32_t glyphCount = static_cast<uint32_t>(loca.size() - 1);
    while (true) {
        if (at + 4 > size) {
            return fmt::format("glyph {}: component beyond the glyph", glyph);
        }
        const uint32_t flags = U16(g + at);
        const uint32_t component = U16(g + at + 2);
        // A record is four bytes of flags and glyph index, then two offsets of one or two bytes
        // each, then an optional scale of 2, 4 or 8 bytes. Example: flags 0x23 give 4 + 4 = 8
        // bytes, with another component to follow.
        uint64_t length = 4 + ((flags & 1) ? 4 : 2);
        if (flags & 8) {
            length += 2;
        } else if (flags & 0x40) {
            length += 4;
        } else if (flags & 0x80) {
            length += 8;
        }
        if (at + length > size) {
            return fmt::format("glyph {}: component beyond the glyph", glyph);
        }
        if (!(flags & 2)) {
            // Components placed by matching points: stb_truetype cannot place them (it asserts).
            return fmt::format("glyph {}: a component placed by point matching", glyph);
        }
        if (component >= glyphCount || component == glyph) {
            return fmt::format("glyph {}: component names glyph {} of {}", glyph, component, glyphCount);
        }
        // Components are checked as full glyphs of their own, because rendering the compound reads
        // their outlines too.
        if (std::string problem = CheckGlyph(ttf, glyf, loca, component, depth + 1, maxExtent);
            !problem.empty()) {
            return problem;
        }
        // Each record is at least six bytes long, so the position keeps growing and the loop ends
        // even if the flag for another component stays set.
        at += length;
        if (!(flags & 0x20)) {
            return {};
        }
    }
}

// Reads of big-endian numbers at offsets inside one table, each checked against the table's
// length; offsets are 64-bit so sums of 16-bit offsets never wrap.
class TableReader {
public:
    TableReader(const unsigned char* table, uint64_t length) : _table(table), _length(length) {}
    // Compares by subtraction so that at + bytes is never formed and cannot wrap. With a length of
    // 20, asking for 4 bytes at 18 fails because only 2 remain.
    bool Holds(uint64_t at, uint64_t bytes) const { return at <= _length && bytes <= _length - at; }
    // Does no bounds check itself: the two bytes at this offset must already be known to lie
    // inside the table.
    uint32_t U16At(uint64_t at) const { return U16(_table + at); }

private:
    // Not owned: the font bytes must outlive the reader.
    const unsigned char* _table;
    uint64_t _length;
};

// The kern table as stb_truetype reads it: the first subtable's header and, when that subtable is
// horizontal, its array of pairs (binary searched).
std::string CheckKern(const TableReader& kern) {
    if (!kern.Holds(0, 4)) {
        return "the kern table is too short";
    }
    if (kern.U16At(2) < 1) {
        return {};
    }
    if (!kern.Holds(0, 12)) {
        return "the kern table is too short for its first subtable";
    }
    // Any other coverage value means the subtable is not plain horizontal kerning, so its pairs
    // are not read and need no check.
    if (kern.U16At(8) != 1) {
        return {};
    }
    // The pairs start at byte 18, after the 4-byte table header and the 14-byte subtable header,
    // and take 6 bytes each: left glyph, right glyph and value.
    if (!kern.Holds(18, 6 * static_cast<uint64_t>(kern.U16At(10)))) {
        return "the kern pairs run past the kern table";
    }
    return {};
}

// A coverage table of a pair adjustment subtable: its records must fit, and `maxIndex` becomes the
// largest coverage index a lookup can answer (-1 when none).
std::string CheckCoverage(const TableReader& gpos, uint64_t at, int64_t& maxIndex) {
    // Set before any return, so the caller sees "no index reachable" for a failed check, an
    // unknown format or an empty table.
    maxIndex = -1;
    if (!gpos.Holds(at, 4)) {
        // Fewer than four bytes are left. If the format number is readable and is neither 1 nor 2,
        // nothing after it is looked at, so that is acceptable; otherwise the table is cut short.
        return gpos.Holds(at, 2) && gpos.U16At(at) != 1 && gpos.U16At(at) != 2
                   ? std::string()
                   : std::string("a GPOS coverage table lies outside the GPOS table");
    }
    const uint32_t format = gpos.U16At(at);
    const uint64_t count = gpos.U16At(at + 2);
    if (format == 1) {
        if (!gpos.Holds(at + 4, 2 * count)) {
            return "a GPOS coverage table's glyphs run past the GPOS table";
        }
        // In format 1 a glyph's coverage index is its position in the list, so the largest is
        // count - 1, and an empty list gives -1.
        maxIndex = static_cast<int64_t>(count) - 1;
    } else if (format == 2) {
        if (!gpos.Holds(at + 4, 6 * count)) {
            return "a GPOS coverage table's ranges run past the GPOS table";
        }
        for (uint64_t r = 0; r < count; ++r) {
            const uint64_t record = at + 4 + 6 * r;
            const int64_t start = gpos.U16At(record);
            const int64_t end = gpos.U16At(record + 2);
            // An inverted range can match no glyph, so it adds no index. For a range of glyphs 10
            // to 14 with first index 3, the largest index is 3 + 14 - 10 = 7.
            if (start <= end) {
                maxIndex = std::max<int64_t>(maxIndex, gpos.U16At(record + 4) + end - start);
            }
        }
    }
    return {};
}

// A class definition table: its records must fit (an unknown format answers "malformed", which
// stb_truetype treats as no kerning).
std::string CheckClassDef(const TableReader& gpos, uint64_t at) {
    if (!gpos.Holds(at, 2)) {
        return "a GPOS class definition lies outside the GPOS table";
    }
    const uint32_t format = gpos.U16At(at);
    if (format == 1) {
        // Format 1 keeps its glyph count at offset 4 and one two-byte class per glyph from offset
        // 6. The header is checked first because the second test reads the count from it.
        if (!gpos.Holds(at, 6) || !gpos.Holds(at + 6, 2 * static_cast<uint64_t>(gpos.U16At(at + 4)))) {
            return "a GPOS class definition runs past the GPOS table";
        }
    } else if (format == 2) {
        if (!gpos.Holds(at, 4) || !gpos.Holds(at + 4, 6 * static_cast<uint64_t>(gpos.U16At(at + 2)))) {
            return "a GPOS class definition runs past the GPOS table";
        }
    }
    return {};
}

// The GPOS table as stb_truetype reads it for kerning: the lookup list, every lookup's header and
// subtable offsets, and for pair adjustment subtables (the only ones it follows) the coverage,
// pair sets or class definitions and class records, each at every index a lookup can reach.
std::string CheckGpos(const TableReader& gpos) {
    if (!gpos.Holds(0, 4)) {
        return "the GPOS table is too short";
    }
    if (gpos.U16At(0) != 1 || gpos.U16At(2) != 0) {
        return {}; // a version stb_truetype does not read
    }
    if (!gpos.Holds(0, 10)) {
        return "the GPOS table is too short";
    }
    const uint64_t lookupList = gpos.U16At(8);
    if (!gpos.Holds(lookupList, 2) ||
        !gpos.Holds(lookupList + 2, 2 * static_cast<uint64_t>(gpos.U16At(lookupList)))) {
        return "the GPOS lookup list runs past the GPOS table";
    }
    const uint32_t lookupCount = gpos.U16At(lookupList);
    for (uint32_t i = 0; i < lookupCount; ++i) {
        // Offsets here are relative to their parent: a lookup to the lookup list, a subtable to
        // its lookup, and coverage tables, pair sets and class definitions to their subtable.
        const uint64_t lookup = lookupList + gpos.U16At(lookupList + 2 + 2 * static_cast<uint64_t>(i));
        if (!gpos.Holds(lookup, 6)) {
            return fmt::format("GPOS lookup {} lies outside the GPOS table", i);
        }
        const uint64_t subtableCount = gpos.U16At(lookup + 4);
        if (gpos.U16At(lookup) != 2) {
            continue;
        }
        if (!gpos.Holds(lookup + 6, 2 * subtableCount)) {
            return fmt::format("GPOS lookup {}: its subtables run past the GPOS table", i);
        }
        for (uint64_t s = 0; s < subtableCount; ++s) {
            const uint64_t table = lookup + gpos.U16At(lookup + 6 + 2 * s);
            if (!gpos.Holds(table, 8)) {
                return fmt::format("GPOS lookup {}: subtable {} lies outside the GPOS table", i, s);
            }
            int64_t maxCoverage = -1;
            if (std::string problem = CheckCoverage(gpos, table + gpos.U16At(table + 2), maxCoverage);
                !problem.empty()) {
                return problem;
            }
            const uint32_t posFormat = gpos.U16At(table);
            // Value formats 4 and 0 mean that the first glyph carries only a horizontal advance
            // and the second carries nothing. That fixes the record sizes used below: 4 bytes per
            // pair, or 2 bytes per class pair.
            if (maxCoverage < 0 || gpos.U16At(table + 4) != 4 || gpos.U16At(table + 6) != 0) {
                continue; // never reached, or a value format it does not read
            }
            if (posFormat == 1) {
                // The pair set's offset and count are read for any coverage index, before the
                // index is compared with the pair set count.
                const uint64_t pairSetCount = gpos.U16At(table + 8);
                const uint64_t reach = static_cast<uint64_t>(maxCoverage) + 1;
                if (!gpos.Holds(table + 10, 2 * reach)) {
                    return fmt::format("GPOS lookup {}: pair set offsets run past the GPOS table", i);
                }
                for (uint64_t c = 0; c < reach; ++c) {
                    const uint64_t set = table + gpos.U16At(table + 10 + 2 * c);
                    // Each reachable pair set must at least hold its own count. Its pairs, 4 bytes
                    // each, are checked only for indices below the pair set count, since the
                    // lookup stops there for the others.
                    if (!gpos.Holds(set, 2) ||
                        (c < pairSetCount &&
                         !gpos.Holds(set + 2, 4 * static_cast<uint64_t>(gpos.U16At(set))))) {
                        return fmt::format("GPOS lookup {}: pair set {} runs past the GPOS table", i, c);
                    }
                }
            } else if (posFormat == 2) {
                if (!gpos.Holds(table, 16)) {
                    return fmt::format("GPOS lookup {}: subtable {} is too short", i, s);
                }
                // The class definitions of the first and the second glyph of a pair; a lookup may
                // consult both.
                for (const uint64_t classDef :
                     {table + gpos.U16At(table + 8), table + gpos.U16At(table + 10)}) {
                    if (std::string problem = CheckClassDef(gpos, classDef); !problem.empty()) {
                        return problem;
                    }
                }
                // One two-byte value for each combination of first and second class: 10 by 12
                // classes take 240 bytes. The widening comes first because two counts near 65535
                // would overflow 32 bits.
                const uint64_t records =
                    2 * static_cast<uint64_t>(gpos.U16At(table + 12)) * gpos.U16At(table + 14);
                if (!gpos.Holds(table + 16, records)) {
                    return fmt::format("GPOS lookup {}: class records run past the GPOS table", i);
                }
            }
        }
    }
    return {};
}

} // namespace

// The format 4 lookup of stb_truetype, followed for every character it can be asked for: its
// binary search trusts the subtable's searchRange, entrySelector and rangeShift, and a segment's
// idRangeOffset points anywhere, so every read it would make must lie inside the subtable.
std::string CheckCmapFormat4(const TableReader& sub) {
    // The subtable stores byte sizes, twice the number of entries, so halving gives the segment
    // count. Four parallel arrays follow: end codes at 14, then after two padding bytes the start
    // codes, deltas and range offsets. With 5 segments the last three begin at 26, 36 and 46.
    const uint64_t segments = sub.U16At(6) >> 1;
    const uint64_t rangeShift = (sub.U16At(12) >> 1) * 2;
    const uint64_t endCount = 14;
    const auto readable = [&](uint64_t at) { return sub.Holds(at, 2); };
    for (uint32_t cp = 0; cp <= 0xffff; ++cp) {
        uint64_t searchRange = sub.U16At(8) >> 1;
        uint32_t entrySelector = sub.U16At(10);
        // Example with 5 segments, range shift 2, halved search range 4 and selector 2, for a
        // character in the third segment: it passes the second end code, so search goes from 14 to
        // 16, then back to 14. Reading at 18 does not move it, reading at 16 moves it to 16, and
        // the final step gives 18, which is item 2.
        uint64_t search = endCount;
        if (!readable(search + rangeShift)) {
            return "the cmap format 4 search runs past its subtable";
        }
        if (cp >= sub.U16At(search + rangeShift)) {
            search += rangeShift;
        }
        // Steps back one entry so that the halving loop ends just before the first end code not
        // below the character; the matching step forward after the loop undoes the bias.
        search -= 2;
        for (; entrySelector != 0; --entrySelector) {
            searchRange >>= 1;
            if (!readable(search + searchRange * 2)) {
                return "the cmap format 4 search runs past its subtable";
            }
            if (cp > sub.U16At(search + searchRange * 2)) {
                search += searchRange * 2;
            }
            // The range starts below 0x8000, so it reaches zero within 15 halvings. Without this
            // exit a huge entrySelector would repeat pointless reads for each of the 65536
            // characters.
            if (searchRange == 0) {
                break; // the remaining steps read the same entry and move nowhere
            }
        }
        search += 2;
        const uint64_t item = static_cast<uint16_t>((search - endCount) >> 1);
        const uint64_t startAt = 14 + segments * 2 + 2 + 2 * item;
        const uint64_t rangeAt = 14 + segments * 6 + 2 + 2 * item;
        if (!readable(startAt) || !readable(endCount + 2 * item)) {
            return "the cmap format 4 search runs past its subtable";
        }
        const uint32_t start = sub.U16At(startAt);
        // The character falls in a gap between segments, so the lookup answers "no glyph" without
        // reading further.
        if (cp < start || cp > sub.U16At(endCount + 2 * item)) {
            continue;
        }
        if (!readable(rangeAt) || !readable(14 + segments * 4 + 2 + 2 * item)) {
            return "a cmap format 4 segment lies outside its subtable";
        }
        const uint64_t offset = sub.U16At(rangeAt);
        // The range offset is counted from its own address, not from the subtable start. With the
        // entry at 50, an offset of 6 and a character 3 past the segment's start, the glyph index
        // is read at 6 + 6 + 50 = 62.
        if (offset != 0 && !readable(offset + (cp - start) * 2 + rangeAt)) {
            return "a cmap format 4 glyph index lies outside its subtable";
        }
    }
    return {};
}

// Returns an empty string when the font passes, otherwise the reason it was refused. The order
// matters: the directory bounds the tables, the glyph count and loca bound the outlines, and only
// then are outlines, character maps and kerning followed, since each stage reads through numbers
// the earlier ones have checked.
std::string SdfFont::CheckTrueType(const std::vector<unsigned char>& ttf) {
    const uint64_t size = ttf.size();
    if (size < 12) {
        return "shorter than a font header";
    }
    const uint32_t version = U32(ttf.data());
    if (version != 0x00010000u && version != 0x74727565u /* 'true' */) {
        return "not a TrueType font with glyph outlines";
    }
    const uint32_t tableCount = U16(ttf.data() + 4);
    if (12 + 16 * static_cast<uint64_t>(tableCount) > size) {
        return fmt::format("the table directory ({} tables) runs past the end of the file", tableCount);
    }
    // The order is relied on below: the first seven tables are required and picked out by index,
    // while the last two, both for kerning, are optional.
    const char* const needed[] = {"cmap", "head", "hhea", "hmtx", "maxp", "loca", "glyf", "kern", "GPOS"};
    TableRange tables[std::size(needed)];
    for (uint32_t i = 0; i < tableCount; ++i) {
        const unsigned char* record = ttf.data() + 12 + 16 * i;
        const uint64_t offset = U32(record + 8);
        const uint64_t length = U32(record + 12);
        const std::string tag(reinterpret_cast<const char*>(record), 4);
        // Both values come from 32-bit fields but are added in 64 bits, so a huge offset cannot
        // wrap round and appear to fit.
        if (offset + length > size) {
            return fmt::format("table \"{}\" ({} bytes at {}) runs past the end of the file ({} bytes)", tag,
                               length, offset, size);
        }
        for (size_t t = 0; t < std::size(needed); ++t) {
            // When a tag is repeated the first record wins, as in stb_truetype's own table search;
            // checking a later one would validate different bytes from those it reads.
            if (tag == needed[t] && !tables[t].found) {
                tables[t] = {offset, length, true};
            }
        }
    }
    for (size_t t = 0; t < 7; ++t) {
        if (!tables[t].found) {
            return fmt::format("no \"{}\" table", needed[t]);
        }
    }
    const TableRange& cmap = tables[0];
    const TableRange& head = tables[1];
    const TableRange& hhea = tables[2];
    const TableRange& hmtx = tables[3];
    const TableRange& maxp = tables[4];
    const TableRange& locaTable = tables[5];
    const TableRange& glyf = tables[6];
    const unsigned char* data = ttf.data();
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6) {
        return "the head, hhea or maxp table is too short";
    }
    const uint32_t glyphCount = U16(data + maxp.offset + 4);
    const uint32_t locFormat = U16(data + head.offset + 50);
    if (glyphCount == 0 || locFormat > 1) {
        return "no glyphs, or an unknown glyph location format";
    }
    const uint64_t entry = locFormat == 0 ? 2 : 4;
    if (locaTable.length < (glyphCount + 1) * entry) {
        return fmt::format("the loca table is too short for {} glyphs", glyphCount);
    }
    std::vector<uint64_t> loca(glyphCount + 1);
    for (uint32_t i = 0; i <= glyphCount; ++i) {
        const unsigned char* p = data + locaTable.offset + i * entry;
        // The short format stores offsets divided by two, so a stored 50 means byte 100; the long
        // format stores them directly.
        loca[i] = locFormat == 0 ? 2 * static_cast<uint64_t>(U16(p)) : U32(p);
        if (loca[i] > glyf.length || (i > 0 && loca[i] < loca[i - 1])) {
            return fmt::format("glyph {} lies outside the glyf table", i);
        }
    }
    const uint32_t longMetrics = U16(data + hhea.offset + 34);
    // The first longMetrics glyphs have an advance and a bearing, 4 bytes together; the rest store
    // a bearing alone and reuse the last advance. So 100 glyphs with 90 long entries need 360 + 20
    // = 380 bytes.
    if (longMetrics == 0 || longMetrics > glyphCount ||
        hmtx.length <
            4 * static_cast<uint64_t>(longMetrics) + 2 * static_cast<uint64_t>(glyphCount - longMetrics)) {
        return "the hmtx table does not hold every glyph's metrics";
    }
    // Glyph sizes are scaled by the line height (ascender - descender): it must be positive, and
    // no glyph may be more than a few lines across.
    const int64_t lineUnits = static_cast<int64_t>(static_cast<int16_t>(U16(data + hhea.offset + 4))) -
                              static_cast<int16_t>(U16(data + hhea.offset + 6));
    if (lineUnits <= 0) {
        return "the line height (ascender - descender) is not positive";
    }
    for (uint32_t i = 0; i < glyphCount; ++i) {
        // The extent limit is four line heights in font units: with an ascender of 1600 and a
        // descender of -400, a glyph may span up to 8000 units.
        if (std::string problem = CheckGlyph(ttf, glyf, loca, i, 0, 4 * lineUnits); !problem.empty()) {
            return problem;
        }
    }
    // cmap: the header, its encoding records and the subtable each points at must lie inside it.
    if (cmap.length < 4) {
        return "the cmap table is too short";
    }
    const uint32_t encodings = U16(data + cmap.offset + 2);
    if (4 + 8 * static_cast<uint64_t>(encodings) > cmap.length) {
        return "the cmap encoding records run past the cmap table";
    }
    // stb_truetype maps characters through the last Unicode subtable (platform 0, or platform 3
    // with encoding 1 or 10) and asserts on one of a format it cannot read.
    int64_t chosen = -1;
    for (uint32_t i = 0; i < encodings; ++i) {
        const unsigned char* record = data + cmap.offset + 4 + 8 * i;
        const uint32_t platform = U16(record);
        const uint32_t encoding = U16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            chosen = i;
        }
    }
    for (uint32_t i = 0; i < encodings; ++i) {
        const uint64_t sub = U32(data + cmap.offset + 4 + 8 * i + 4);
        if (sub + 8 > cmap.length) {
            return "a cmap subtable lies outside the cmap table";
        }
        if (static_cast<int64_t>(i) == chosen) {
            const uint32_t chosenFormat = U16(data + cmap.offset + sub);
            if (chosenFormat != 0 && chosenFormat != 4 && chosenFormat != 6 && chosenFormat != 12 &&
                chosenFormat != 13) {
                return fmt::format("the Unicode cmap subtable has format {}, which cannot be read",
                                   chosenFormat);
            }
        }
        const unsigned char* p = data + cmap.offset + sub;
        const uint32_t format = U16(p);
        uint64_t length = 0;
        if (format == 0 || format == 2 || format == 4 || format == 6) {
            length = U16(p + 2);
        } else if (format == 12 || format == 13) {
            length = U32(p + 4);
        } else {
            continue; // stb_truetype reads none of the others
        }
        if (sub + length > cmap.length || length < 8) {
            return fmt::format("cmap subtable of format {} runs past the cmap table", format);
        }
        // The stored number is twice the segment count, which is the byte size of one array. Four
        // arrays plus 16 bytes of header and padding must fit: 10 segments store 20 and need 96
        // bytes.
        if (format == 4 && 16 + 4 * static_cast<uint64_t>(U16(p + 6)) > length) {
            return "cmap subtable of format 4 is shorter than its segments";
        }
        if (format == 4 && static_cast<int64_t>(i) == chosen) {
            if (std::string problem = CheckCmapFormat4(TableReader(p, length)); !problem.empty()) {
                return problem;
            }
        }
        if (format == 12 || format == 13) {
            // The group count sits at byte 12, so a length of at least 16 is established before it
            // is read. Each group takes 12 bytes.
            if (length < 16 || 16 + 12 * static_cast<uint64_t>(U32(p + 12)) > length) {
                return "cmap subtable of format 12 is shorter than its groups";
            }
        }
        if (format == 6 && 10 + 2 * static_cast<uint64_t>(U16(p + 8)) > length) {
            return "cmap subtable of format 6 is shorter than its glyph ids";
        }
        // Six header bytes plus one glyph index for each of 256 characters make 262.
        if (format == 0 && length < 262) {
            return "cmap subtable of format 0 is too short";
        }
    }
    // Kerning: stb_truetype reads GPOS when the font has one, else kern.
    const TableRange& kern = tables[7];
    const TableRange& gpos = tables[8];
    if (gpos.found) {
        return CheckGpos(TableReader(data + gpos.offset, gpos.length));
    }
    if (kern.found) {
        return CheckKern(TableReader(data + kern.offset, kern.length));
    }
    return {};
}

namespace {

// One rendered character between rasterizing and packing. The pixels come from stb_truetype and
// are released by hand with stbtt_FreeSDF; copying the struct copies only the pointer. A null
// pointer means there is nothing to draw, as for a space, though the advance still counts.
struct Bitmap {
    char32_t codepoint = 0;
    unsigned char* pixels = nullptr;
    int w = 0;
    int h = 0;
    int xoff = 0;
    int yoff = 0;
    float advance = 0.0f;
    // Top left corner in the atlas, set by the packing step.
    int x = 0;
    int y = 0;
};

} // namespace

// Defined here because destroying the unique_ptr in _info needs the complete stbtt_fontinfo type,
// which stb_truetype.h provides.
SdfFont::~SdfFont() = default;

// Finds the file through Resources and passes its bytes to FromTtf. A missing file and an unusable
// font both log a warning and return null, so callers have one failure to test for.
std::shared_ptr<SdfFont> SdfFont::Load(std::string_view name, const SdfFontOptions& options) {
    auto bytes = Resources::LoadBytes(name, {".ttf"});
    if (!bytes) {
        Debug::LogWarning("SdfFont: font \"{}\" not found (looked for {}.ttf under {})", name, name,
                          Resources::Root().string());
        return nullptr;
    }
    return FromTtf(std::move(*bytes), name, options);
}

// Takes the bytes by value because the font must keep them: kerning outside ASCII still reads the
// file data long after loading.
std::shared_ptr<SdfFont> SdfFont::FromTtf(std::vector<unsigned char> ttf, std::string_view name,
                                          const SdfFontOptions& options) {
    std::shared_ptr<SdfFont> font(new SdfFont());
    font->_name = std::string(name);
    font->_options = options;
    if (const std::string problem = CheckTrueType(ttf); !problem.empty()) {
        Debug::LogWarning("SdfFont: font \"{}\" is unusable: {}", name, problem);
        return nullptr;
    }
    // The bytes move into the font before stbtt_InitFont runs, because stbtt_fontinfo keeps a
    // pointer to them instead of a copy. Changing or replacing _ttf later would leave _info
    // pointing at stale data.
    font->_ttf = std::move(ttf);
    font->_info = std::make_unique<stbtt_fontinfo>();
    stbtt_fontinfo& info = *font->_info;
    const int offset = font->_ttf.empty() ? -1 : stbtt_GetFontOffsetForIndex(font->_ttf.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, font->_ttf.data(), offset)) {
        Debug::LogWarning("SdfFont: font \"{}\" is not a TrueType font stb_truetype can read", name);
        return nullptr;
    }
    // The scale is the pixel height divided by ascender minus descender, which is why the check
    // insists on a positive line height. With 1600, -400 and 40 pixels it is 0.02, giving an
    // ascent of 32 and a descent of -8.
    font->_scale = stbtt_ScaleForPixelHeight(&info, options.glyphPixelHeight);
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->_ascent = static_cast<float>(ascent) * font->_scale;
    font->_descent = static_cast<float>(descent) * font->_scale;
    font->_lineHeight = static_cast<float>(ascent - descent + lineGap) * font->_scale;

    std::u32string codepoints;
    for (char32_t c = kFirstAscii; c <= kLastAscii; ++c) {
        codepoints.push_back(c);
    }
    codepoints += options.extraCodepoints;

    std::vector<Bitmap> bitmaps;
    // Chosen so that the value falls from the edge level to 0 exactly at the padding's width. With
    // a padding of 8 a pixel is worth 16, so a point 4 pixels outside the outline stores 64 and
    // one 4 pixels inside stores 192. The lower bound of 1 avoids dividing by zero.
    const float distScale = static_cast<float>(kOnEdge) / static_cast<float>(std::max(1, options.padding));
    for (const char32_t cp : codepoints) {
        // A cmap may name a glyph the font does not have; stb_truetype would read its metrics and
        // outline past their tables, so such a character counts as missing.
        const int glyphIndex = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // The last test drops repeats, for example an extra codepoint that is already in ASCII, so
        // no character is rendered or packed twice.
        if (glyphIndex <= 0 || glyphIndex >= info.numGlyphs || font->_glyphs.count(cp) != 0) {
            continue;
        }
        Bitmap b;
        b.codepoint = cp;
        int advance = 0;
        int bearing = 0;
        stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &advance, &bearing);
        b.advance = static_cast<float>(advance) * font->_scale;
        b.pixels = stbtt_GetCodepointSDF(&info, font->_scale, static_cast<int>(cp), options.padding, kOnEdge,
                                         distScale, &b.w, &b.h, &b.xoff, &b.yoff);
        bitmaps.push_back(b);
        // A placeholder that makes the duplicate test above work; its values are filled in after
        // packing, when the atlas position is known.
        font->_glyphs[cp] = Glyph{};
    }
    // The question mark stands in for characters the font lacks, so a font without it is refused.
    // The bitmaps must be freed here because this return skips the copy loop that normally
    // releases them.
    if (font->_glyphs.count(U'?') == 0) {
        for (Bitmap& b : bitmaps) {
            stbtt_FreeSDF(b.pixels, nullptr);
        }
        Debug::LogWarning("SdfFont: font \"{}\" has no ASCII glyphs", name);
        return nullptr;
    }

    // Shelf packing, tallest first, one pixel apart.
    std::vector<Bitmap*> order;
    for (Bitmap& b : bitmaps) {
        order.push_back(&b);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Bitmap* a, const Bitmap* b) { return a->h > b->h; });
    const int atlasW = options.atlasWidth;
    int x = 1;
    int y = 1;
    int rowH = 0;
    for (Bitmap* b : order) {
        if (b->pixels == nullptr) {
            continue;
        }
        // Starts a new shelf when the bitmap and its gap do not fit: in a 256 pixel wide atlas, 20
        // pixels at x = 240 would need 261. The gap keeps texture filtering from mixing in a
        // neighbouring glyph.
        if (x + b->w + 1 > atlasW) {
            x = 1;
            y += rowH + 1;
            rowH = 0;
        }
        b->x = x;
        b->y = y;
        x += b->w + 1;
        rowH = std::max(rowH, b->h);
    }
    int atlasH = 16;
    // Doubles from 16 until the last shelf and its gap fit, so the height is a power of two: with
    // y = 70 and a 20 pixel shelf, 91 rows are needed and 128 are allocated.
    while (atlasH < y + rowH + 1) {
        atlasH *= 2;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(atlasW) * static_cast<size_t>(atlasH) * 4, 0);
    // Colour is white throughout and only alpha varies, since alpha carries the distance. Unused
    // texels keep alpha 0, the value farthest outside a glyph.
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    }
    const float invW = 1.0f / static_cast<float>(atlasW);
    const float invH = 1.0f / static_cast<float>(atlasH);
    for (const Bitmap& b : bitmaps) {
        Glyph& g = font->_glyphs[b.codepoint];
        g.advance = b.advance;
        if (b.pixels == nullptr) {
            continue;
        }
        for (int row = 0; row < b.h; ++row) {
            for (int col = 0; col < b.w; ++col) {
                const size_t dst = (static_cast<size_t>(b.y + row) * static_cast<size_t>(atlasW) +
                                    static_cast<size_t>(b.x + col)) *
                                   4;
                pixels[dst + 3] = b.pixels[row * b.w + col];
            }
        }
        // Bitmap rows count from the top while v counts from the bottom, hence the subtraction. A
        // glyph at y = 1 with height 31 in a 128 row atlas spans v from 0.75 to about 0.992.
        g.uv = Rect(static_cast<float>(b.x) * invW, 1.0f - static_cast<float>(b.y + b.h) * invH,
                    static_cast<float>(b.w) * invW, static_cast<float>(b.h) * invH);
        g.offset = {static_cast<float>(b.xoff), static_cast<float>(b.yoff)};
        g.size = {static_cast<float>(b.w), static_cast<float>(b.h)};
        stbtt_FreeSDF(b.pixels, nullptr);
    }
    TextureOptions texOptions;
    // Alpha is a distance here, not a coverage, so multiplying the colour by it would be
    // meaningless.
    texOptions.premultiply = false;
    font->_atlas = std::make_shared<Texture>(atlasW, atlasH, std::move(pixels), texOptions,
                                             std::string(name) + " atlas");

    // Kerning for all 95 x 95 ASCII pairs is looked up once, so layout needs only an array read
    // for common text. The first character selects the row and the second the column, the same
    // order Kerning uses.
    font->_asciiKerning.assign(static_cast<size_t>(kAsciiCount * kAsciiCount), 0.0f);
    for (int a = 0; a < kAsciiCount; ++a) {
        for (int b = 0; b < kAsciiCount; ++b) {
            const int k = stbtt_GetCodepointKernAdvance(&info, static_cast<int>(kFirstAscii) + a,
                                                        static_cast<int>(kFirstAscii) + b);
            font->_asciiKerning[static_cast<size_t>(a * kAsciiCount + b)] =
                static_cast<float>(k) * font->_scale;
        }
    }
    return font;
}

// Falls back to the question mark for characters not in the atlas. FromTtf refuses fonts without
// that glyph, so a font it returned gives null for no character. The pointer refers to an entry in
// _glyphs and is valid only while the font lives.
const SdfFont::Glyph* SdfFont::GlyphFor(char32_t c) const {
    auto it = _glyphs.find(c);
    if (it == _glyphs.end()) {
        it = _glyphs.find(U'?');
    }
    return it != _glyphs.end() ? &it->second : nullptr;
}

float SdfFont::Kerning(char32_t a, char32_t b) const {
    if (a >= kFirstAscii && a <= kLastAscii && b >= kFirstAscii && b <= kLastAscii) {
        // For "AV" the index is (65 - 32) * 95 + (86 - 32) = 3189.
        return _asciiKerning[static_cast<size_t>((a - kFirstAscii) * kAsciiCount + (b - kFirstAscii))];
    }
    // Zero marks the start of a line, where there is no previous character. A character without
    // its own glyph is drawn as a question mark, so kerning for the original would not suit it.
    if (a == 0 || !HasGlyph(a) || !HasGlyph(b)) {
        return 0.0f;
    }
    return static_cast<float>(
               stbtt_GetCodepointKernAdvance(_info.get(), static_cast<int>(a), static_cast<int>(b))) *
           _scale;
}

// Adds up advances and kerning in atlas pixels. It must follow the same steps as the pen in
// AppendText, or centred and right-aligned lines would be misplaced.
float SdfFont::WidthOf(std::u32string_view text) const {
    float width = 0.0f;
    char32_t previous = 0;
    for (const char32_t c : text) {
        const Glyph* g = GlyphFor(c);
        if (g == nullptr) {
            continue;
        }
        width += g->advance + Kerning(previous, c);
        previous = c;
    }
    return width;
}

// Splits at newlines, then wraps each paragraph at spaces if maxWidthAtlas is positive. It returns
// at least one line even for empty text, which the callers rely on when they compute lines.size()
// - 1.
std::vector<SdfFont::Line> SdfFont::Layout(std::string_view utf8, float maxWidthAtlas) const {
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<Line> lines;
    size_t start = 0;
    // The comparison includes the size itself, so empty text gives one empty line and text ending
    // in a newline gives an empty last line.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) {
            end = text.size();
        }
        std::u32string_view paragraph(text.data() + start, end - start);
        if (maxWidthAtlas <= 0.0f) {
            lines.push_back({std::u32string(paragraph), WidthOf(paragraph)});
        } else {
            // Greedy: take words while they fit; a word wider than the line stands alone.
            size_t pos = 0;
            // Example with characters 10 wide and a limit of 50: in "aa bb cc" the line grows to
            // "aa bb", exactly 50, and stops before 80; "cc" goes on the next line. Running the
            // body first means an empty paragraph still yields a line.
            do {
                size_t lineEnd = pos;
                size_t scan = pos;
                while (scan < paragraph.size()) {
                    size_t wordEnd = paragraph.find(U' ', scan);
                    if (wordEnd == std::u32string_view::npos) {
                        wordEnd = paragraph.size();
                    }
                    // The limit applies only once the line holds something, so an overlong word is
                    // accepted as the first word and the loop moves forward instead of producing
                    // empty lines for ever.
                    if (lineEnd > pos && WidthOf(paragraph.substr(pos, wordEnd - pos)) > maxWidthAtlas) {
                        break;
                    }
                    lineEnd = wordEnd;
                    scan = wordEnd + 1;
                }
                const std::u32string_view line = paragraph.substr(pos, lineEnd - pos);
                lines.push_back({std::u32string(line), WidthOf(line)});
                pos = lineEnd;
                // The spaces at the break belong to neither line, so a wrapped line does not begin
                // with an indent.
                while (pos < paragraph.size() && paragraph[pos] == U' ') {
                    ++pos;
                }
            } while (pos < paragraph.size());
        }
        start = end + 1;
    }
    return lines;
}

// The limit is converted to atlas pixels for Layout and the result converted back. For size 20
// with a 40 pixel glyph height, k is 0.5, so a limit of 300 becomes 600 in the atlas. Zero or less
// means no wrapping.
glm::vec2 SdfFont::MeasureText(std::string_view utf8, float size, float maxWidth, float lineSpacing) const {
    const float k = size / _options.glyphPixelHeight;
    const std::vector<Line> lines = Layout(utf8, maxWidth > 0.0f ? maxWidth / k : 0.0f);
    float widest = 0.0f;
    for (const Line& line : lines) {
        widest = std::max(widest, line.width);
    }
    // Line steps separate the baselines, and the last term covers the ascent of the first line and
    // the descent of the last. Two lines with a step of 42 and a 40 pixel glyph height measure 82
    // atlas pixels.
    const float height =
        static_cast<float>(lines.size() - 1) * _lineHeight * lineSpacing + (_ascent - _descent);
    return {widest * k, height * k};
}

// Lays the text out inside rect, adds one quad per visible glyph to the list and returns the area
// the lines cover. The text is not clipped, so the returned area can be larger than rect.
Rect SdfFont::AppendText(UiDrawList& list, std::string_view utf8, const Rect& rect,
                         const TextStyle& style) const {
    const float k = style.size / _options.glyphPixelHeight;
    // A size of zero or less draws nothing, and leaving here also prevents the divisions by k
    // below.
    if (k <= 0.0f) {
        return {rect.x, rect.y, 0, 0};
    }
    const std::vector<Line> lines = Layout(utf8, style.wrap && rect.width > 0.0f ? rect.width / k : 0.0f);
    const float lineStep = _lineHeight * style.lineSpacing * k;
    const float totalHeight = static_cast<float>(lines.size() - 1) * lineStep + (_ascent - _descent) * k;
    float top = rect.y;
    if (style.alignV == TextAlignV::Middle) {
        top = rect.y + (rect.height - totalHeight) * 0.5f;
    } else if (style.alignV == TextAlignV::Bottom) {
        top = rect.YMax() - totalHeight;
    }

    UiMaterial material;
    // A plain pointer that does not keep the texture alive; the font holds the atlas, so it must
    // outlive the use of this material.
    material.texture = _atlas.get();
    material.mode = UiMaterial::Mode::SdfText;
    if (style.outlineWidth > 0.0f && style.outlineColor.a > 0.0f) {
        material.outlineColor = style.outlineColor;
        // Converts a width in output pixels into a fraction of the padding, the distance the field
        // can express outside the outline. With k = 0.5 and a padding of 8, a width of 2 becomes
        // 0.5. The cap keeps the outline short of the field's outer limit.
        material.outlineWidth =
            std::clamp(style.outlineWidth / (k * static_cast<float>(_options.padding)), 0.0f, 0.95f);
    }
    const uint32_t color = UiDrawList::PackColor(style.color);

    // The edges start reversed so that the lines' own positions decide both of them, including
    // lines that overflow rect.
    float left = rect.XMax();
    float right = rect.x;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        const float width = line.width * k;
        float pen = rect.x;
        if (style.alignH == TextAlignH::Center) {
            pen = rect.x + (rect.width - width) * 0.5f;
        } else if (style.alignH == TextAlignH::Right) {
            pen = rect.XMax() - width;
        }
        left = std::min(left, pen);
        right = std::max(right, pen + width);
        // y grows downwards: the first baseline lies one ascent below the top, and each further
        // line adds one step.
        const float baseline = top + _ascent * k + static_cast<float>(i) * lineStep;
        char32_t previous = 0;
        for (const char32_t c : line.text) {
            const Glyph* g = GlyphFor(c);
            if (g == nullptr) {
                continue;
            }
            // Kerning moves the pen before the glyph is placed, because it adjusts the gap to the
            // previous character; the advance follows after the quad.
            pen += Kerning(previous, c) * k;
            previous = c;
            // A glyph without a bitmap, such as a space, adds no quad but still advances the pen.
            if (g->size.x > 0.0f) {
                const float x0 = pen + g->offset.x * k;
                const float y0 = baseline + g->offset.y * k;
                const float x1 = x0 + g->size.x * k;
                const float y1 = y0 + g->size.y * k;
                // The corners run clockwise on screen from the top left. The upper corners take
                // the larger v because the atlas coordinates count from the bottom.
                list.AddQuad(material, {UiVertex{{x0, y0}, {g->uv.x, g->uv.YMax()}, color},
                                        UiVertex{{x1, y0}, {g->uv.XMax(), g->uv.YMax()}, color},
                                        UiVertex{{x1, y1}, {g->uv.XMax(), g->uv.y}, color},
                                        UiVertex{{x0, y1}, {g->uv.x, g->uv.y}, color}});
            }
            pen += g->advance * k;
        }
    }
    // Keeps the returned width from being negative.
    if (left > right) {
        left = right = rect.x;
    }
    return {left, top, right - left, totalHeight};
}

} // namespace engine
