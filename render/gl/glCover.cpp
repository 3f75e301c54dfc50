// What later opaque sprites cover, left out of the sprites queued before them: the covers each flush
// collects and the pieces an earlier sprite's quad is cut into around them.
#include <cmath>
#include <cstring>

#include "render/gl/glRender.h"

namespace {

// A rectangle of whole pixels (window pixels, y up, as the rasterizer counts them) that the record
// `record` paints wholly opaque.
struct GL_COVER {
    int32_t record;
    int32_t x0, y0, x1, y1;
};
constexpr int32_t GL_COVERS_MAX = 2 * GL_SPRITE_CAPACITY;
GL_COVER gl_covers[GL_COVERS_MAX];
int32_t gl_cover_count;
// The covers filed by where they lie: the screen in squares of GL_COVER_BIN pixels, each square a
// list (newest first) of the covers reaching into it, so that a cut looks only at covers near it.
// A square holds its first entry plus one (0: none), an entry the next one's plus one.
constexpr int32_t GL_COVER_BIN = 60;
constexpr int32_t GL_COVER_BINS_X = (LOGICAL_SCREEN_WIDTH + GL_COVER_BIN - 1) / GL_COVER_BIN;
constexpr int32_t GL_COVER_BINS_Y = (LOGICAL_SCREEN_HEIGHT + GL_COVER_BIN - 1) / GL_COVER_BIN;
constexpr int32_t GL_COVER_ENTRIES_MAX = 4 * GL_COVERS_MAX;
struct GL_COVER_ENTRY {
    int32_t cover, next;
};
int32_t gl_cover_bins[GL_COVER_BINS_Y][GL_COVER_BINS_X];
GL_COVER_ENTRY gl_cover_entries[GL_COVER_ENTRIES_MAX];
int32_t gl_cover_entry_count;
// The last cut each cover was taken into, so that one reaching into several squares is taken once.
uint32_t gl_cover_seen[GL_COVERS_MAX];
uint32_t gl_cut_stamp;
// Whether the record may be drawn as pieces; the cover list's length when it was queued, so that only
// the covers that come after it are looked at.
bool gl_cut_allowed[GL_SPRITE_CAPACITY];
int32_t gl_cut_cover_from[GL_SPRITE_CAPACITY];

// Covers looked at per cut, and the cells they make (edges of the quad and the covers, per axis).
constexpr int32_t GL_CUT_NEAR_MAX = 16;
constexpr int32_t GL_CUT_EDGES_MAX = 2 * GL_CUT_NEAR_MAX + 2;
// The fewest pixels a cut must spare to be made.
constexpr double GL_CUT_SPARED_MIN = 256.0;

// A record drawn on the screen's axes (no turn, no perspective): its window-pixel transform per axis.
bool RecordAxes(const SPRITE_CONSTANTS& record, double scale[2], double offset[2]) {
    const float(&m)[4][4] = record.matrix;
    if (m[0][1] != 0.0f || m[1][0] != 0.0f || m[3][0] != 0.0f || m[3][1] != 0.0f || m[3][3] != 1.0f) return false;
    if (m[0][0] == 0.0f || m[1][1] == 0.0f) return false;
    // Clip space -1 ... 1 onto the logical screen's pixels.
    scale[0] = m[0][0] * (LOGICAL_SCREEN_WIDTH * 0.5);
    offset[0] = (m[0][3] + 1.0) * (LOGICAL_SCREEN_WIDTH * 0.5);
    scale[1] = m[1][1] * (LOGICAL_SCREEN_HEIGHT * 0.5);
    offset[1] = (m[1][3] + 1.0) * (LOGICAL_SCREEN_HEIGHT * 0.5);
    return true;
}

// The pixels whose centres lie inside a to b by more than a 64th of a pixel: the edges of that run.
void CoverEdges(double a, double b, int32_t* lo, int32_t* hi) {
    const double low = a < b ? a : b, high = a < b ? b : a;
    *lo = static_cast<int32_t>(std::ceil(low - 0.5 + 1.0 / 64.0));
    *hi = static_cast<int32_t>(std::floor(high - 0.5 - 1.0 / 64.0)) + 1;
}

// The squares a box of pixels reaches into, clamped to the screen; false when it lies off it.
bool BinRange(double x0, double y0, double x1, double y1, int32_t range[4]) {
    if (x1 <= 0.0 || y1 <= 0.0 || x0 >= LOGICAL_SCREEN_WIDTH || y0 >= LOGICAL_SCREEN_HEIGHT) return false;
    range[0] = x0 <= 0.0 ? 0 : static_cast<int32_t>(x0) / GL_COVER_BIN;
    range[1] = y0 <= 0.0 ? 0 : static_cast<int32_t>(y0) / GL_COVER_BIN;
    range[2] = x1 >= LOGICAL_SCREEN_WIDTH ? GL_COVER_BINS_X - 1 : static_cast<int32_t>(std::ceil(x1)) / GL_COVER_BIN;
    range[3] = y1 >= LOGICAL_SCREEN_HEIGHT ? GL_COVER_BINS_Y - 1 : static_cast<int32_t>(std::ceil(y1)) / GL_COVER_BIN;
    if (range[2] >= GL_COVER_BINS_X) range[2] = GL_COVER_BINS_X - 1;
    if (range[3] >= GL_COVER_BINS_Y) range[3] = GL_COVER_BINS_Y - 1;
    return true;
}

int32_t EdgesSorted(double* edges, int32_t count) {
    for (int32_t i = 1; i < count; ++i) {
        const double v = edges[i];
        int32_t j = i;
        while (j > 0 && edges[j - 1] > v) {
            edges[j] = edges[j - 1];
            --j;
        }
        edges[j] = v;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (kept == 0 || edges[i] != edges[kept - 1]) edges[kept++] = edges[i];
    }
    return kept;
}

int32_t EdgeIndex(const double* edges, int32_t count, double v) {
    int32_t i = 0;
    while (i < count - 1 && edges[i] < v) ++i;
    return i;
}

// Back from a window pixel edge to the record's own units; the quad's own edges stay exactly as drawn.
float QuadUnit(double v, int32_t count, int32_t index, double scale, double offset) {
    if (index == 0) return scale > 0.0 ? -0.5f : 0.5f;
    if (index == count - 1) return scale > 0.0 ? 0.5f : -0.5f;
    return static_cast<float>((v - offset) / scale);
}

// Cells i0 ... i1 - 1 across and j0 ... j1 - 1 down.
struct CELL_RECT {
    int32_t i0, i1, j0, j1;
};
// The cells between the edges of a cut: cell (i, j) lies between edges i, i + 1 across and j, j + 1
// down, and is covered when a cover holds it.
struct CUT_GRID {
    const double* xs;
    const double* ys;
    int32_t nx, ny;
    // The covers' own cells, where holes are grown from.
    CELL_RECT covers[GL_CUT_NEAR_MAX];
    int32_t coverCount;
    bool covered[GL_CUT_EDGES_MAX - 1][GL_CUT_EDGES_MAX - 1];
};
// The pieces found so far, as edge indices (i0, i1, j0, j1), and the pixels they hold.
struct CUT_PIECES {
    int32_t count, max;
    double drawn;
    int32_t cells[GL_CUT_PIECES_MAX][4];
};

double CellArea(const CUT_GRID& grid, const CELL_RECT& r) {
    return (grid.xs[r.i1] - grid.xs[r.i0]) * (grid.ys[r.j1] - grid.ys[r.j0]);
}

bool CellsCovered(const CUT_GRID& grid, int32_t i0, int32_t i1, int32_t j0, int32_t j1) {
    for (int32_t j = j0; j < j1; ++j) {
        for (int32_t i = i0; i < i1; ++i) {
            if (!grid.covered[j][i]) return false;
        }
    }
    return true;
}

// A large covered rectangle of `within`: each cover's cells inside it grown while a whole row or
// column beside them is covered too, the largest kept (close to the largest there is, for a fraction
// of the search).
bool HoleFind(const CUT_GRID& grid, const CELL_RECT& within, CELL_RECT& hole) {
    double best = 0.0;
    hole = within;
    for (int32_t k = 0; k < grid.coverCount; ++k) {
        const CELL_RECT& c = grid.covers[k];
        CELL_RECT r{c.i0 > within.i0 ? c.i0 : within.i0, c.i1 < within.i1 ? c.i1 : within.i1,
                    c.j0 > within.j0 ? c.j0 : within.j0, c.j1 < within.j1 ? c.j1 : within.j1};
        if (r.i0 >= r.i1 || r.j0 >= r.j1) continue;
        for (bool grew = true; grew;) {
            grew = false;
            if (r.i0 > within.i0 && CellsCovered(grid, r.i0 - 1, r.i0, r.j0, r.j1)) r.i0--, grew = true;
            if (r.i1 < within.i1 && CellsCovered(grid, r.i1, r.i1 + 1, r.j0, r.j1)) r.i1++, grew = true;
            if (r.j0 > within.j0 && CellsCovered(grid, r.i0, r.i1, r.j0 - 1, r.j0)) r.j0--, grew = true;
            if (r.j1 < within.j1 && CellsCovered(grid, r.i0, r.i1, r.j1, r.j1 + 1)) r.j1++, grew = true;
        }
        const double area = CellArea(grid, r);
        if (area > best) {
            best = area;
            hole = r;
        }
    }
    return best > 0.0;
}

// `rect` as pieces around its largest hole, and each of those once more around theirs, while a hole
// spares more pixels than its extra pieces cost. False when the pieces would not fit.
bool CutRect(const CUT_GRID& grid, const CELL_RECT& rect, int32_t depth, CUT_PIECES& cut) {
    if (rect.i0 >= rect.i1 || rect.j0 >= rect.j1) return true;
    CELL_RECT hole;
    bool split = depth < 2 && HoleFind(grid, rect, hole);
    CELL_RECT parts[4];
    int32_t partCount = 0;
    if (split) {
        const CELL_RECT candidates[4] = {{rect.i0, rect.i1, rect.j0, hole.j0},
                                         {rect.i0, rect.i1, hole.j1, rect.j1},
                                         {rect.i0, hole.i0, hole.j0, hole.j1},
                                         {hole.i1, rect.i1, hole.j0, hole.j1}};
        for (const CELL_RECT& c : candidates) {
            if (c.i0 < c.i1 && c.j0 < c.j1) parts[partCount++] = c;
        }
        split = CellArea(grid, hole) > gl_cut_piece_cost * (partCount - 1);
    }
    if (!split) {
        if (cut.count == cut.max) return false;
        int32_t* c = cut.cells[cut.count++];
        c[0] = rect.i0;
        c[1] = rect.i1;
        c[2] = rect.j0;
        c[3] = rect.j1;
        cut.drawn += CellArea(grid, rect);
        return true;
    }
    for (int32_t k = 0; k < partCount; ++k) {
        if (!CutRect(grid, parts[k], depth + 1, cut)) return false;
    }
    return true;
}

// The uncovered cells exactly: runs of them per row of cells, each carried down while the rows below
// have the same run. False when they would not fit.
bool CutRuns(const CUT_GRID& grid, CUT_PIECES& cut) {
    for (int32_t j = 0; j + 1 < grid.ny; ++j) {
        int32_t i = 0;
        while (i + 1 < grid.nx) {
            if (grid.covered[j][i]) {
                ++i;
                continue;
            }
            int32_t end = i;
            while (end + 1 < grid.nx && !grid.covered[j][end]) ++end;
            int32_t r = 0;
            while (r < cut.count && !(cut.cells[r][0] == i && cut.cells[r][1] == end && cut.cells[r][3] == j)) ++r;
            if (r == cut.count) {
                if (cut.count == cut.max) return false;
                int32_t* c = cut.cells[cut.count++];
                c[0] = i;
                c[1] = end;
                c[2] = j;
            }
            cut.cells[r][3] = j + 1;
            cut.drawn += CellArea(grid, CELL_RECT{i, end, j, j + 1});
            i = end;
        }
    }
    return true;
}

}  // namespace

bool gl_covers_cut = true;
double gl_cut_piece_cost = GL_CUT_PIECE_PIXELS;

void GLCoverFillThreads(int32_t threads) {
    gl_covers_cut = threads > 0 && threads <= GL_CUT_FILL_THREADS_MAX;
    gl_cut_piece_cost = GL_CUT_PIECE_PIXELS * (threads > 0 ? threads : 1);
}

void GLCoverStart() {
    if (gl_cover_entry_count > 0) memset(gl_cover_bins, 0, sizeof gl_cover_bins);
    gl_cover_count = gl_cover_entry_count = 0;
}

void GLCutAllow(int32_t record) {
    if (record < 0 || record >= GL_SPRITE_CAPACITY) return;
    gl_cut_allowed[record] = true;
    gl_cut_cover_from[record] = gl_cover_count;
}

void GLCutForbid(int32_t record) {
    if (record >= 0 && record < GL_SPRITE_CAPACITY) gl_cut_allowed[record] = false;
}

void GLCoverAdd(int32_t record, const SPRITE_CONSTANTS& constants, const float quad[4]) {
    double scale[2], offset[2];
    if (gl_cover_count == GL_COVERS_MAX || !RecordAxes(constants, scale, offset)) return;
    GL_COVER cover{record, 0, 0, 0, 0};
    CoverEdges(quad[0] * scale[0] + offset[0], quad[2] * scale[0] + offset[0], &cover.x0, &cover.x1);
    CoverEdges(quad[1] * scale[1] + offset[1], quad[3] * scale[1] + offset[1], &cover.y0, &cover.y1);
    int32_t range[4];
    if (!(cover.x0 < cover.x1 && cover.y0 < cover.y1) || !BinRange(cover.x0, cover.y0, cover.x1, cover.y1, range)) return;
    const int32_t index = gl_cover_count++;
    gl_covers[index] = cover;
    gl_cover_seen[index] = 0;
    // Filed where it fits; a square left without it only cuts less.
    for (int32_t by = range[1]; by <= range[3]; ++by) {
        for (int32_t bx = range[0]; bx <= range[2] && gl_cover_entry_count < GL_COVER_ENTRIES_MAX; ++bx) {
            gl_cover_entries[gl_cover_entry_count] = GL_COVER_ENTRY{index, gl_cover_bins[by][bx]};
            gl_cover_bins[by][bx] = ++gl_cover_entry_count;
        }
    }
}

int32_t GLCoverPieces(int32_t record, const SPRITE_CONSTANTS& constants, float pieces[][4], int32_t piecesMax) {
    if (record < 0 || record >= GL_SPRITE_CAPACITY || !gl_cut_allowed[record]) return -1;
    double scale[2], offset[2];
    if (!RecordAxes(constants, scale, offset)) return -1;
    double box[4];
    box[0] = std::fmin(offset[0] - 0.5 * scale[0], offset[0] + 0.5 * scale[0]);
    box[2] = std::fmax(offset[0] - 0.5 * scale[0], offset[0] + 0.5 * scale[0]);
    box[1] = std::fmin(offset[1] - 0.5 * scale[1], offset[1] + 0.5 * scale[1]);
    box[3] = std::fmax(offset[1] - 0.5 * scale[1], offset[1] + 0.5 * scale[1]);
    // The later covers that reach into the quad, clipped to it.
    double near[GL_CUT_NEAR_MAX][4];
    int32_t nearCount = 0;
    int32_t range[4];
    if (gl_cover_count == gl_cut_cover_from[record] || !BinRange(box[0], box[1], box[2], box[3], range)) return -1;
    if (++gl_cut_stamp == 0) {
        for (int32_t c = 0; c < gl_cover_count; ++c) gl_cover_seen[c] = 0;
        gl_cut_stamp = 1;
    }
    for (int32_t by = range[1]; by <= range[3]; ++by) {
        for (int32_t bx = range[0]; bx <= range[2]; ++bx) {
            // Newest first: the list is left at the first cover queued before the record.
            for (int32_t e = gl_cover_bins[by][bx]; e > 0 && nearCount < GL_CUT_NEAR_MAX;
                 e = gl_cover_entries[e - 1].next) {
                const int32_t c = gl_cover_entries[e - 1].cover;
                if (c < gl_cut_cover_from[record]) break;
                const GL_COVER& cover = gl_covers[c];
                if (gl_cover_seen[c] == gl_cut_stamp || cover.record <= record || cover.x1 <= box[0] ||
                    cover.x0 >= box[2] || cover.y1 <= box[1] || cover.y0 >= box[3]) {
                    continue;
                }
                gl_cover_seen[c] = gl_cut_stamp;
                double* n = near[nearCount++];
                n[0] = std::fmax(cover.x0, box[0]);
                n[1] = std::fmax(cover.y0, box[1]);
                n[2] = std::fmin(cover.x1, box[2]);
                n[3] = std::fmin(cover.y1, box[3]);
            }
        }
    }
    if (nearCount == 0) return -1;
    double xs[GL_CUT_EDGES_MAX], ys[GL_CUT_EDGES_MAX];
    int32_t nx = 0, ny = 0;
    xs[nx++] = box[0];
    xs[nx++] = box[2];
    ys[ny++] = box[1];
    ys[ny++] = box[3];
    for (int32_t k = 0; k < nearCount; ++k) {
        xs[nx++] = near[k][0];
        xs[nx++] = near[k][2];
        ys[ny++] = near[k][1];
        ys[ny++] = near[k][3];
    }
    nx = EdgesSorted(xs, nx);
    ny = EdgesSorted(ys, ny);
    static CUT_GRID grid;
    grid.xs = xs;
    grid.ys = ys;
    grid.nx = nx;
    grid.ny = ny;
    grid.coverCount = nearCount;
    for (int32_t j = 0; j + 1 < ny; ++j) memset(grid.covered[j], 0, static_cast<size_t>(nx - 1));
    for (int32_t k = 0; k < nearCount; ++k) {
        const int32_t i0 = EdgeIndex(xs, nx, near[k][0]), i1 = EdgeIndex(xs, nx, near[k][2]);
        const int32_t j0 = EdgeIndex(ys, ny, near[k][1]), j1 = EdgeIndex(ys, ny, near[k][3]);
        grid.covers[k] = CELL_RECT{i0, i1, j0, j1};
        for (int32_t j = j0; j < j1; ++j) memset(grid.covered[j] + i0, 1, static_cast<size_t>(i1 - i0));
    }
    // The pieces of exactly what is left, or fewer that draw some covered pixels too: whichever costs
    // less, and only when that is less than the quad drawn whole.
    const int32_t most = piecesMax < GL_CUT_PIECES_MAX ? piecesMax : GL_CUT_PIECES_MAX;
    CUT_PIECES exact, coarse;
    exact.count = coarse.count = 0;
    exact.max = coarse.max = most;
    exact.drawn = coarse.drawn = 0.0;
    const bool exactFits = CutRuns(grid, exact);
    // Two exact pieces or fewer leave the coarse cut nothing to gain.
    const bool coarseFits = !(exactFits && exact.count <= 2) && CutRect(grid, CELL_RECT{0, nx - 1, 0, ny - 1}, 0, coarse);
    if (!exactFits && !coarseFits) return -1;
    const double exactCost = exact.drawn + gl_cut_piece_cost * exact.count;
    const double coarseCost = coarse.drawn + gl_cut_piece_cost * coarse.count;
    const CUT_PIECES& cut = exactFits && (!coarseFits || exactCost <= coarseCost) ? exact : coarse;
    const double whole = (box[2] - box[0]) * (box[3] - box[1]);
    if (cut.drawn + gl_cut_piece_cost * (cut.count - 1) > whole - GL_CUT_SPARED_MIN) return -1;
    for (int32_t r = 0; r < cut.count; ++r) {
        const int32_t* c = cut.cells[r];
        const float a = QuadUnit(xs[c[0]], nx, c[0], scale[0], offset[0]);
        const float b = QuadUnit(xs[c[1]], nx, c[1], scale[0], offset[0]);
        const float d0 = QuadUnit(ys[c[2]], ny, c[2], scale[1], offset[1]);
        const float d1 = QuadUnit(ys[c[3]], ny, c[3], scale[1], offset[1]);
        pieces[r][0] = a < b ? a : b;
        pieces[r][2] = a < b ? b : a;
        pieces[r][1] = d0 < d1 ? d0 : d1;
        pieces[r][3] = d0 < d1 ? d1 : d0;
    }
    return cut.count;
}
