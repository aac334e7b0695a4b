// Seeded inputs for bench/scale.sh, with their answers known by construction.
//
// usage: make_scale rings SIDE SEED FILE     a SIDE^3 bmd of disjoint square rings,
//                                            one per 16^3 cell, in three orientations
//        make_scale balls SIDE SEED FILE     a SIDE^3 bmd union of random balls of
//                                            radius 10, about 35 % filled
//        make_scale picture SIDE SEED FILE   a SIDE^2 1-bit BMP of square rings, one
//                                            per 64 x 64 tile
// SIDE: for a volume a multiple of 64. Prints one line: "rings N" (H^0 = H^1 = Z^N), or for the
// balls "fill F euler X", X the Euler characteristic of the closure of the cubes,
// counted from its cells. The volume is held in memory (SIDE^3 / 8 bytes); the
// picture is written row by row.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Word = std::uint64_t;

// A cube of side^3 voxels, one bit each, axis 0 fastest, rows of side / 64 words:
// little-endian, the same bits as the bmd file's 32-bit words.
struct Volume {
    std::int64_t side, rowWords;
    std::vector<Word> words;

    explicit Volume(std::int64_t n) : side(n), rowWords(n / 64), words(static_cast<std::size_t>(n / 64 * n * n), 0) {}

    Word* row(std::int64_t y, std::int64_t z) { return words.data() + (z * side + y) * rowWords; }
    const Word* row(std::int64_t y, std::int64_t z) const { return words.data() + (z * side + y) * rowWords; }
    void set(std::int64_t x, std::int64_t y, std::int64_t z) { row(y, z)[x >> 6] |= Word(1) << (x & 63); }
    // Bits x0 to x1 (inclusive) of a row.
    void setRun(std::int64_t x0, std::int64_t x1, std::int64_t y, std::int64_t z)
    {
        Word* r = row(y, z);
        for (std::int64_t x = x0; x <= x1;) {
            const std::int64_t end = std::min(x1 + 1, (x | 63) + 1);
            const int n = static_cast<int>(end - x);
            const Word bits = n == 64 ? ~Word(0) : ((Word(1) << n) - 1);
            r[x >> 6] |= bits << (x & 63);
            x = end;
        }
    }
};

void put32(std::ostream& out, std::uint32_t v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}

void writeBmd(const Volume& v, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    const std::int64_t words32 = 2 * static_cast<std::int64_t>(v.words.size());
    out.write("BD", 2);
    put32(out, 3);
    put32(out, static_cast<std::uint32_t>(words32)); // not read; wraps past 2^32
    put32(out, static_cast<std::uint32_t>(v.side));
    for (int i = 0; i < 3; ++i)
        put32(out, static_cast<std::uint32_t>(v.side));
    const std::size_t chunk = std::size_t(1) << 24;
    for (std::size_t k = 0; k < v.words.size(); k += chunk) {
        const std::size_t n = std::min(chunk, v.words.size() - k);
        out.write(reinterpret_cast<const char*>(v.words.data() + k), static_cast<std::streamsize>(8 * n));
    }
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// One square frame of voxels, one voxel thick, per 16^3 cell, normal to a
// random axis, of random side 4 to 10 at a random place inside the cell's
// inner 12^3: frames of neighbouring cells are at least 4 voxels apart.
std::int64_t makeRings(Volume& v, std::mt19937_64& rng)
{
    const std::int64_t cells = v.side / 16;
    std::int64_t count = 0;
    for (std::int64_t cz = 0; cz < cells; ++cz)
        for (std::int64_t cy = 0; cy < cells; ++cy)
            for (std::int64_t cx = 0; cx < cells; ++cx) {
                const int normal = static_cast<int>(rng() % 3);
                const int s = 4 + static_cast<int>(rng() % 7);
                std::int64_t lo[3];
                const std::int64_t cell[3] = {cx, cy, cz};
                for (int i = 0; i < 3; ++i)
                    lo[i] = 16 * cell[i] + 2 + static_cast<std::int64_t>(rng() % static_cast<unsigned>(12 - s + 1));
                const int a = (normal + 1) % 3, b = (normal + 2) % 3;
                for (int u = 0; u < s; ++u)
                    for (int w = 0; w < s; ++w) {
                        if (u != 0 && u != s - 1 && w != 0 && w != s - 1)
                            continue;
                        std::int64_t x[3];
                        x[normal] = lo[normal];
                        x[a] = lo[a] + u;
                        x[b] = lo[b] + w;
                        v.set(x[0], x[1], x[2]);
                    }
                ++count;
            }
    return count;
}

// Balls of radius 10 about uniform integer centres, clipped to the volume;
// as many as a Poisson union of 35 % needs.
void makeBalls(Volume& v, std::mt19937_64& rng)
{
    const int r = 10;
    double ballVoxels = 0;
    for (int dz = -r; dz <= r; ++dz)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                ballVoxels += dx * dx + dy * dy + dz * dz <= r * r;
    const double cube = double(v.side) * double(v.side) * double(v.side);
    const auto balls = static_cast<std::int64_t>(-std::log(1 - 0.35) * cube / ballVoxels);
    std::uniform_int_distribution<std::int64_t> coord(0, v.side - 1);
    for (std::int64_t k = 0; k < balls; ++k) {
        const std::int64_t cx = coord(rng), cy = coord(rng), cz = coord(rng);
        for (int dz = -r; dz <= r; ++dz)
            for (int dy = -r; dy <= r; ++dy) {
                const std::int64_t y = cy + dy, z = cz + dz;
                const int left = r * r - dy * dy - dz * dz;
                if (left < 0 || y < 0 || z < 0 || y >= v.side || z >= v.side)
                    continue;
                const int h = static_cast<int>(std::sqrt(double(left)));
                v.setRun(std::max<std::int64_t>(0, cx - h), std::min(v.side - 1, cx + h), y, z);
            }
    }
}

// The Euler characteristic of the union of the closed voxels: the cells of
// the closure counted by dimension. Each cell is counted with the vertex at
// its lower corner, 64 vertices along axis 0 at a time: a cell is in the
// closure when one of the voxels around it is set, which are the voxels at
// offset 0 or -1 on the axes where the cell is a point and 0 where it is an
// interval.
std::int64_t eulerOfClosure(const Volume& v)
{
    const std::int64_t n = v.side, rw = v.rowWords + 1;
    std::vector<Word> zero(static_cast<std::size_t>(rw), 0);
    std::vector<Word> rows[4], spread[4];
    for (int k = 0; k < 4; ++k) {
        rows[k].assign(static_cast<std::size_t>(rw), 0);
        spread[k].assign(static_cast<std::size_t>(rw), 0);
    }
    std::int64_t chi = 0;
    for (std::int64_t z = 0; z <= n; ++z)
        for (std::int64_t y = 0; y <= n; ++y) {
            // rows[dy + 2 dz]: the voxel row at (y - dy, z - dz); spread: that
            // row or'ed with itself one voxel lower along axis 0.
            for (int k = 0; k < 4; ++k) {
                const std::int64_t yy = y - (k & 1), zz = z - (k >> 1);
                const bool inside = yy >= 0 && zz >= 0 && yy < n && zz < n;
                const Word* src = inside ? v.row(yy, zz) : zero.data();
                Word carry = 0;
                for (std::int64_t w = 0; w < rw; ++w) {
                    const Word b = w < v.rowWords ? src[w] : 0;
                    rows[k][static_cast<std::size_t>(w)] = b;
                    spread[k][static_cast<std::size_t>(w)] = b | (b << 1) | carry;
                    carry = b >> 63;
                }
            }
            for (std::size_t w = 0; w < static_cast<std::size_t>(rw); ++w) {
                const Word r0 = rows[0][w], r1 = rows[1][w], r2 = rows[2][w], r3 = rows[3][w];
                const Word s0 = spread[0][w], s1 = spread[1][w], s2 = spread[2][w], s3 = spread[3][w];
                const Word vertex = s0 | s1 | s2 | s3;
                const Word edges[3] = {r0 | r1 | r2 | r3, s0 | s1, s0 | s2};
                const Word faces[3] = {r0 | r1, r0 | r2, s0};
                chi += __builtin_popcountll(vertex) - __builtin_popcountll(r0);
                for (int i = 0; i < 3; ++i)
                    chi += __builtin_popcountll(faces[i]) - __builtin_popcountll(edges[i]);
            }
        }
    return chi;
}

// A square frame per 64 x 64 tile (side 8 to 56, thickness 1 to side / 2 - 2,
// at a random place in the tile's inner 60 x 60); the pixels past the last whole
// tile are white. Black pixels (palette entry 1, the smaller) are the set.
std::int64_t writeRingPicture(std::int64_t side, std::mt19937_64& rng, const std::string& path)
{
    struct Frame {
        int x0, y0, s, t;
    };
    const std::int64_t tiles = side / 64;
    std::vector<Frame> frames(static_cast<std::size_t>(tiles * tiles));
    for (Frame& f : frames) {
        f.s = 8 + static_cast<int>(rng() % 49);
        f.t = 1 + static_cast<int>(rng() % static_cast<unsigned>(f.s / 2 - 2));
        f.x0 = 2 + static_cast<int>(rng() % static_cast<unsigned>(60 - f.s + 1));
        f.y0 = 2 + static_cast<int>(rng() % static_cast<unsigned>(60 - f.s + 1));
    }
    const std::int64_t rowBytes = (side + 31) / 32 * 4, image = rowBytes * side;
    if (62 + image > 0xFFFFFFFFll)
        throw std::runtime_error("picture too large for a BMP");
    std::ofstream out(path, std::ios::binary);
    out.write("BM", 2);
    put32(out, static_cast<std::uint32_t>(62 + image));
    put32(out, 0);
    put32(out, 62);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(side));
    put32(out, static_cast<std::uint32_t>(side));
    put32(out, 1 | (1u << 16)); // planes 1, 1 bit per pixel
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(image));
    put32(out, 0);
    put32(out, 0);
    put32(out, 2);
    put32(out, 0);
    put32(out, 0x00FFFFFF); // white
    put32(out, 0);          // black
    std::vector<unsigned char> row(static_cast<std::size_t>(rowBytes));
    auto black = [&](std::int64_t x) {
        row[static_cast<std::size_t>(x >> 3)] |= static_cast<unsigned char>(0x80 >> (x & 7));
    };
    for (std::int64_t y = 0; y < side; ++y) {
        std::fill(row.begin(), row.end(), 0);
        const std::int64_t ty = y / 64;
        if (ty < tiles)
            for (std::int64_t tx = 0; tx < tiles; ++tx) {
                const Frame& f = frames[static_cast<std::size_t>(ty * tiles + tx)];
                const std::int64_t v = y % 64 - f.y0;
                if (v < 0 || v >= f.s)
                    continue;
                const bool edge = v < f.t || v >= f.s - f.t;
                for (int u = 0; u < f.s; ++u)
                    if (edge || u < f.t || u >= f.s - f.t)
                        black(64 * tx + f.x0 + u);
            }
        out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
    }
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return tiles * tiles;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: make_scale rings|balls|picture SIDE SEED FILE\n";
        return 2;
    }
    const std::string kind = argv[1], path = argv[4];
    const std::int64_t side = std::atoll(argv[2]);
    std::mt19937_64 rng(std::strtoull(argv[3], nullptr, 10));
    if (side <= 0 || (kind != "picture" && side % 64 != 0)) {
        std::cerr << "SIDE must be positive, for a volume a multiple of 64\n";
        return 2;
    }
    try {
        if (kind == "picture") {
            std::cout << "rings " << writeRingPicture(side, rng, path) << "\n";
            return 0;
        }
        Volume v(side);
        if (kind == "rings") {
            const std::int64_t count = makeRings(v, rng);
            writeBmd(v, path);
            std::cout << "rings " << count << "\n";
        } else if (kind == "balls") {
            makeBalls(v, rng);
            std::int64_t filled = 0;
            for (Word w : v.words)
                filled += __builtin_popcountll(w);
            writeBmd(v, path);
            std::printf("fill %.3f euler %lld\n", double(filled) / (double(side) * side * side),
                        static_cast<long long>(eulerOfClosure(v)));
        } else {
            std::cerr << "unknown kind " << kind << "\n";
            return 2;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
