// pngdiff A.png B.png TOLERANCE PERMILLE: compares two pictures of the same size channel by channel
// and prints the largest difference, the mean and how many pixels differ by more than TOLERANCE.
// Exits 0 when at most PERMILLE thousandths of the pixels do, 1 when more do, 2 when a picture
// cannot be read or the sizes differ. Two renderers round sprite edges and texel borders a little
// differently, so a few edge pixels may differ by much while the rest match.
#include <cstdio>
#include <cstdlib>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: pngdiff A.png B.png TOLERANCE PERMILLE\n");
        return 2;
    }
    int wa, ha, wb, hb, n;
    unsigned char* a = stbi_load(argv[1], &wa, &ha, &n, 3);
    unsigned char* b = stbi_load(argv[2], &wb, &hb, &n, 3);
    if (!a || !b || wa != wb || ha != hb) {
        std::fprintf(stderr, "pngdiff: cannot compare %s and %s\n", argv[1], argv[2]);
        return 2;
    }
    const int tolerance = std::atoi(argv[3]);
    long long over = 0, total = 0;
    int largest = 0;
    const long long pixels = static_cast<long long>(wa) * ha;
    for (long long p = 0; p < pixels; p++) {
        int worst = 0;
        for (int c = 0; c < 3; c++) {
            const int d = std::abs(a[3 * p + c] - b[3 * p + c]);
            total += d;
            if (d > worst) worst = d;
        }
        if (worst > largest) largest = worst;
        if (worst > tolerance) over++;
    }
    std::printf("largest %d, mean %.4f per channel, %lld of %lld pixels beyond %d\n", largest,
                static_cast<double>(total) / (3.0 * pixels), over, pixels, tolerance);
    stbi_image_free(a);
    stbi_image_free(b);
    return over * 1000.0 <= std::atof(argv[4]) * pixels ? 0 : 1;
}
