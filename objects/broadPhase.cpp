// The broad phase: objects and board cells in a coarse grid, so that push-out, the neighbour scan and
// the damage step test only what lies near, still visiting candidates in ascending index order.
#include <cmath>
#include <cstring>

#include "objects/gameObject.h"

bool broad_phase_all_pairs;
int32_t broad_phase_stale_found;
BROAD_PHASE_BOX broad_phase_object_boxes[GAME_OBJECT_COUNT];
BROAD_PHASE_BOX broad_phase_cell_boxes[MAP_CELL_COUNT];

namespace {

// The grid folds onto a torus of 16 x 128 squares of 96 pixels (1536 x 12288 pixels). The squares
// are the well's places, so a block standing in its column lies in one column of squares; the well
// and a tall stack fit without wrapping, and anything farther only adds candidates that the exact
// tests then turn away.
constexpr float GRID_SQUARE = 96.0f;
constexpr int32_t GRID_COLUMNS = 16;
constexpr int32_t GRID_ROWS = 128;
constexpr int32_t GRID_BUCKETS = GRID_COLUMNS * GRID_ROWS;
constexpr int32_t RECORD_COUNT = 1024;
static_assert(GAME_OBJECT_COUNT == RECORD_COUNT && MAP_CELL_COUNT == RECORD_COUNT, "one bit set size for both");
static_assert(BROAD_PHASE_WORDS <= 16, "a word mask fits 16 bits");

struct ENTRY {
    int32_t x0, y0, x1, y1;
    bool present;
    bool oversize;  // too large, too far or not a number: a candidate of every query
    bool attacks;
};

// A bit set with a mask of its words that are not zero: a bucket holds a few records, so a query
// combines and walks only the words that hold any.
struct MARKS {
    BROAD_PHASE_BITS bits;
    uint32_t used;
};

// One table per kind of record: where each record is registered, and a bit set per bucket. The
// buckets' word masks lie together, apart from their bits, so that the masks a query reads first
// stay in the nearest cache.
struct TABLE {
    BROAD_PHASE_BOX* boxes;
    ENTRY entries[RECORD_COUNT];
    BROAD_PHASE_BITS buckets[GRID_BUCKETS];
    uint32_t bucketUsed[GRID_BUCKETS];
    MARKS oversize;
    MARKS present;
    // The last query's squares and candidates, good while nothing was registered anew since: an
    // object asks several times around much the same place in one move.
    uint32_t version;
    uint32_t lastVersion;
    BROAD_PHASE_QUERY last;
};

TABLE object_table = {broad_phase_object_boxes, {}, {}, {}, {}, {}, 0, 0, {}};
TABLE cell_table = {broad_phase_cell_boxes, {}, {}, {}, {}, {}, 0, 0, {}};
// The attackers' bits, kept in query form so that they are read as any query is.
BROAD_PHASE_QUERY attackers;
bool pass_running;

void BitSet(BROAD_PHASE_BITS& bits, uint32_t& used, int32_t i) {
    bits.words[i >> 6] |= uint64_t{1} << (i & 63);
    used |= uint32_t{1} << (i >> 6);
}

void BitClear(BROAD_PHASE_BITS& bits, uint32_t& used, int32_t i) {
    uint64_t& word = bits.words[i >> 6];
    word &= ~(uint64_t{1} << (i & 63));
    if (word == 0) used &= ~(uint32_t{1} << (i >> 6));
}

int32_t Bucket(int32_t x, int32_t y) { return (x & (GRID_COLUMNS - 1)) + ((y & (GRID_ROWS - 1)) * GRID_COLUMNS); }

// A square number for a coordinate. Any mapping that never decreases keeps every overlapping pair
// in a shared square, so instead of rounding down, the biased sum lands in [2^23, 2^24), where a
// float holds only integers, and the addition itself rounds: no branch and no library call.
constexpr float GRID_LIMIT = 4.0e8f;
constexpr float GRID_BIAS = 12582912.0f;  // 2^23 + 2^22
static_assert(GRID_LIMIT / GRID_SQUARE < 4194304.0f, "the biased square number stays in [2^23, 2^24)");
int32_t GridSquare(float v) { return static_cast<int32_t>(v * (1.0f / GRID_SQUARE) + GRID_BIAS); }

// The squares an interval covers; false when it cannot be placed in the grid (a NaN fails the range
// test too).
bool GridSpan(float a, float b, int32_t limit, int32_t& first, int32_t& last) {
    const float lo = a < b ? a : b;
    const float hi = a < b ? b : a;
    if (!(lo > -GRID_LIMIT && hi < GRID_LIMIT)) return false;
    first = GridSquare(lo);
    last = GridSquare(hi);
    return last - first < limit;
}

bool BoxSpan(const BROAD_PHASE_BOX& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) {
    return GridSpan(box.left, box.right, GRID_COLUMNS, x0, x1) && GridSpan(box.top, box.bottom, GRID_ROWS, y0, y1);
}

void EntryMark(TABLE& table, int32_t i, bool set) {
    ENTRY& e = table.entries[i];
    if (!e.present) return;
    void (*mark)(BROAD_PHASE_BITS&, uint32_t&, int32_t) = set ? BitSet : BitClear;
    mark(table.present.bits, table.present.used, i);
    if (e.oversize) {
        mark(table.oversize.bits, table.oversize.used, i);
        return;
    }
    for (int32_t y = e.y0; y <= e.y1; ++y) {
        for (int32_t x = e.x0; x <= e.x1; ++x) {
            const int32_t b = Bucket(x, y);
            mark(table.buckets[b], table.bucketUsed[b], i);
        }
    }
}

bool SameBox(const BROAD_PHASE_BOX& a, const BROAD_PHASE_BOX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Moves record i to where it now is; true when anything had changed.
bool EntryPlace(TABLE& table, int32_t i, bool present, const BROAD_PHASE_BOX& box) {
    ENTRY& e = table.entries[i];
    BROAD_PHASE_BOX& registered = table.boxes[i];
    if (e.present == present && (!present || SameBox(registered, box))) return false;
    table.version += 1;
    EntryMark(table, i, false);
    e.present = present;
    registered = present ? box : BROAD_PHASE_BOX{};
    if (present) {
        e.oversize = !BoxSpan(box, e.x0, e.y0, e.x1, e.y1);
        EntryMark(table, i, true);
    }
    return true;
}

// The box the push-out and the neighbour scan test an object against, in the same arithmetic.
BROAD_PHASE_BOX ObjectBox(const GAME_OBJECT& o) {
    const float hw = std::fabs(o.size.x * o.scale.x) * 0.5f;
    const float hh = std::fabs(o.size.y * o.scale.y) * 0.5f;
    return {o.pos.x - hw, o.pos.y - hh, o.pos.x + hw, o.pos.y + hh};
}

BROAD_PHASE_BOX CellBox(const MAP_CELL& c) {
    return {c.pos.x - c.size.x * 0.5f, c.pos.y - c.size.y * 0.5f, c.pos.x + c.size.x * 0.5f,
            c.pos.y + c.size.y * 0.5f};
}

bool ObjectRefresh(int32_t i) {
    const GAME_OBJECT& o = game_objects[i];
    bool changed = EntryPlace(object_table, i, o.active, ObjectBox(o));
    const bool attacks = o.active && o.attacks;
    ENTRY& e = object_table.entries[i];
    if (e.attacks != attacks) {
        e.attacks = attacks;
        (attacks ? BitSet : BitClear)(attackers.bits, attackers.used, i);
        changed = true;
    }
    return changed;
}

bool CellRefresh(int32_t i) {
    const MAP_CELL& c = map_cells[i];
    return EntryPlace(cell_table, i, c.state != 0, CellBox(c));
}

bool Covers(const BROAD_PHASE_QUERY& q, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return q.valid && !q.everything && x0 >= q.x0 && y0 >= q.y0 && x1 <= q.x1 && y1 <= q.y1;
}

void Query(TABLE& table, BROAD_PHASE_QUERY& q, const BROAD_PHASE_BOX& box) {
    if (broad_phase_all_pairs) {
        for (uint64_t& word : q.bits.words) word = ~uint64_t{0};
        q.used = (uint32_t{1} << BROAD_PHASE_WORDS) - 1;
        q.valid = q.everything = true;
        return;
    }
    int32_t x0, y0, x1, y1;
    if (!BoxSpan(box, x0, y0, x1, y1)) {
        q.bits = table.present.bits;
        q.used = table.present.used;
        q.valid = q.everything = true;
        return;
    }
    if (Covers(q, x0, y0, x1, y1)) return;
    if (table.lastVersion == table.version && Covers(table.last, x0, y0, x1, y1)) {
        q = table.last;
        return;
    }
    uint32_t used = table.oversize.used;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) used |= table.bucketUsed[Bucket(x, y)];
    }
    for (uint32_t rest = used; rest != 0; rest &= rest - 1) {
        const int32_t w = __builtin_ctz(rest);
        uint64_t word = table.oversize.bits.words[w];
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) word |= table.buckets[Bucket(x, y)].words[w];
        }
        q.bits.words[w] = word;
    }
    q.used = used;
    q.x0 = x0;
    q.y0 = y0;
    q.x1 = x1;
    q.y1 = y1;
    q.valid = true;
    q.everything = false;
    table.last = q;
    table.lastVersion = table.version;
}

}  // namespace

void BroadPhaseObjectUpdate(int32_t index) {
    if (index < 0 || index >= GAME_OBJECT_COUNT) return;
    ObjectRefresh(index);
}

void BroadPhaseObjectMoved(const GAME_OBJECT* object) {
    if (object < game_objects || object >= game_objects + GAME_OBJECT_COUNT) return;
    ObjectRefresh(static_cast<int32_t>(object - game_objects));
}

void BroadPhaseCellUpdate(int32_t index) {
    if (index < 0 || index >= MAP_CELL_COUNT) return;
    CellRefresh(index);
}

void BroadPhaseSync() {
    int32_t stale = 0;
    for (int32_t i = 0; i < RECORD_COUNT; ++i) {
        if (ObjectRefresh(i)) ++stale;
        if (CellRefresh(i)) ++stale;
    }
    broad_phase_stale_found = stale;
}

bool BroadPhaseIsCurrent() {
    for (int32_t i = 0; i < RECORD_COUNT; ++i) {
        const GAME_OBJECT& o = game_objects[i];
        const ENTRY& e = object_table.entries[i];
        if (e.present != o.active || e.attacks != (o.active && o.attacks)) return false;
        if (e.present && !SameBox(broad_phase_object_boxes[i], ObjectBox(o))) return false;
        const MAP_CELL& c = map_cells[i];
        const ENTRY& ce = cell_table.entries[i];
        if (ce.present != (c.state != 0)) return false;
        if (ce.present && !SameBox(broad_phase_cell_boxes[i], CellBox(c))) return false;
    }
    return true;
}

void BroadPhasePassBegin() {
    BroadPhaseSync();
    pass_running = true;
}

void BroadPhasePassEnd() { pass_running = false; }

void BroadPhaseEnsureCurrent() {
    if (!pass_running) BroadPhaseSync();
}

void BroadPhaseObjectsQuery(BROAD_PHASE_QUERY& query, const BROAD_PHASE_BOX& box) { Query(object_table, query, box); }

void BroadPhaseCellsQuery(BROAD_PHASE_QUERY& query, const BROAD_PHASE_BOX& box) { Query(cell_table, query, box); }

int32_t BroadPhaseNextAttacker(int32_t after) {
    return BroadPhaseNext(attackers, after);
}
