#include <algorithm>
#include <cmath>

#include "app/assets.h"

std::string chooseFontFile(bool bold) {
    const std::string systemFont = bold ? "C:\\Windows\\Fonts\\timesbd.ttf" : "C:\\Windows\\Fonts\\times.ttf";
    if (isExistingFile(systemFont)) {
        return systemFont;
    }
    const std::string assetFont = assetPathUtf8(bold ? "Montserrat-Bold.ttf" : "Montserrat-Regular.ttf");
    if (isExistingFile(assetFont)) {
        return assetFont;
    }
    return {};
}

float fontPixelSize(float size, float scale) {
    return std::floor(size * scale + 0.5f);
}

int logoDrawnHeight(float scale) {
    return static_cast<int>(std::floor(38.0f * scale + 0.5f));
}

ImageSize logoDecodeSize(ImageSize source, int height) {
    if (height <= 0 || source.width <= 0 || source.height <= height) {
        return source;
    }
    const double scale = static_cast<double>(height) / static_cast<double>(source.height);
    return ImageSize{std::max(1, static_cast<int>(source.width * scale + 0.5)), height};
}
