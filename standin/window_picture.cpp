// Screenshots for the README: the window's pixels as the screen shows them, written as
// a PNG with uncompressed deflate blocks (no image library needed).
#include <stdint.h>
#include <stdio.h>

#include <vector>

#include "dialog_driver.h"

// Copies a window's rectangle from the screen into a memory bitmap, repacks it as RGB rows and
// encodes those as a PNG. SaveWindowPicture does the capture and hands the rows to WritePng, which
// builds the whole file in memory from chunks before it opens the path. PutChunk frames each chunk
// with its length and checksum.
static uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

static void PutBigEndian(std::vector<uint8_t>* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back((uint8_t)(value >> shift));
    }
}

// The length counts the data alone, while the CRC covers the four type bytes and the data, so both
// are joined in one buffer first.
static void PutChunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& data) {
    PutBigEndian(png, (uint32_t)data.size());
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png->insert(png->end(), typed.begin(), typed.end());
    PutBigEndian(png, Crc32(typed.data(), typed.size()));
}

static bool WritePng(const char* path, int width, int height, const std::vector<uint8_t>& rgbRows) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBigEndian(&header, (uint32_t)width);
    PutBigEndian(&header, (uint32_t)height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    PutChunk(&png, "IHDR", header);

    std::vector<uint8_t> zlib = {0x78, 0x01};
    uint32_t a = 1, b = 0;
    // The `at == 0` test lets empty input through once, so that the stream still gets a final
    // block.
    for (size_t at = 0; at < rgbRows.size() || at == 0;) {
        size_t block = rgbRows.size() - at < 65535 ? rgbRows.size() - at : 65535;
        bool last = at + block >= rgbRows.size();
        zlib.push_back(last ? 1 : 0);
        // A stored block gives its length and then the complement, low byte first: 300 bytes
        // become 2C 01 D3 FE. The 16-bit length is why a block stops at 65535.
        zlib.insert(zlib.end(), {(uint8_t)block, (uint8_t)(block >> 8), (uint8_t)~block, (uint8_t)(~block >> 8)});
        zlib.insert(zlib.end(), rgbRows.begin() + (long)at, rgbRows.begin() + (long)(at + block));
        for (size_t i = at; i < at + block; ++i) {
            // Adler-32 runs over the raw rows, filter bytes included, but not over the block
            // headers.
            a = (a + rgbRows[i]) % 65521;
            b = (b + a) % 65521;
        }
        at += block;
        if (last) {
            break;
        }
    }
    PutBigEndian(&zlib, (b << 16) | a);
    PutChunk(&png, "IDAT", zlib);
    PutChunk(&png, "IEND", {});

    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    bool written = fwrite(png.data(), 1, png.size(), file) == png.size();
    // fclose comes first so that the file is closed even after a short write; a failed close also
    // counts as failure.
    return fclose(file) == 0 && written;
}

bool SaveWindowPicture(HWND window, const char* path) {
    RECT rect;
    GetWindowRect(window, &rect);
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GDI may batch drawing calls, so the copy must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();

    std::vector<uint8_t> rows;
    const uint8_t* bgrx = (const uint8_t*)bits;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            // At 32 bits a pixel the rows need no padding, so the stride is width * 4.
            const uint8_t* pixel = bgrx + ((size_t)y * width + x) * 4;
            rows.insert(rows.end(), {pixel[2], pixel[1], pixel[0]});
        }
    }
    // The bitmap has to leave the memory DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return WritePng(path, width, height, rows);
}
