// The logo: decoded by the Windows Imaging Component into RGBA8 at the height the title bar draws it, and
// uploaded as a texture of that one level.
#include <d3d11.h>
#include <wincodec.h>
#include <windows.h>

#include "app/app.h"
#include "app/assets.h"
#include "app/d3d_win32.h"
#include "base/com_ptr_win32.h"

bool decodeImageFile(const std::wstring& path, int drawnHeight, std::vector<unsigned char>& rgba, ImageSize& size) {
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                factory.putVoid()))) {
        return false;
    }
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.put()))) {
        return false;
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(0, frame.put()))) {
        return false;
    }

    IWICBitmapSource* source = frame.get();
    ComPtr<IWICBitmapScaler> scaler;
    UINT frameWidth = 0;
    UINT frameHeight = 0;
    if (drawnHeight > 0 && SUCCEEDED(frame->GetSize(&frameWidth, &frameHeight))) {
        const ImageSize from{static_cast<int>(frameWidth), static_cast<int>(frameHeight)};
        const ImageSize to = logoDecodeSize(from, drawnHeight);
        if ((to.width != from.width || to.height != from.height) &&
            SUCCEEDED(factory->CreateBitmapScaler(scaler.put())) &&
            SUCCEEDED(scaler->Initialize(frame.get(), static_cast<UINT>(to.width), static_cast<UINT>(to.height),
                                         WICBitmapInterpolationModeFant))) {
            source = scaler.get();
        }
    }

    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(source, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
        return false;
    }
    UINT width = 0;
    UINT height = 0;
    if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) {
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 0);
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()))) {
        return false;
    }
    rgba = std::move(pixels);
    size = ImageSize{static_cast<int>(width), static_cast<int>(height)};
    return true;
}

namespace {

// This thread in a single-threaded apartment while the logo is decoded; left again only when this object
// entered it (S_FALSE: it was in one already, and still counts as an entry to be left).
class ApartmentScope {
public:
    ApartmentScope() {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        entered_ = hr == S_OK || hr == S_FALSE;
    }
    ~ApartmentScope() {
        if (entered_) {
            CoUninitialize();
        }
    }
    ApartmentScope(const ApartmentScope&) = delete;
    ApartmentScope& operator=(const ApartmentScope&) = delete;

private:
    bool entered_ = false;
};

}  // namespace

DecodedImage decodeLogo(float scale) {
    const ApartmentScope apartment;
    DecodedImage image;
    if (!decodeImageFile(assetPathW(L"logo.png"), logoDrawnHeight(scale), image.rgba, image.size)) {
        image = DecodedImage{};
    }
    return image;
}

void App::loadLogo(ID3D11Device* device, const DecodedImage& image) {
    if (device == nullptr || image.rgba.empty() || image.size.width <= 0 || image.size.height <= 0) {
        return;
    }
    // Drawn at the size it was decoded at, through the renderer's sampler, which reads level 0 only: one level,
    // filled once and never changed.
    D3D11_TEXTURE2D_DESC desc{};
    desc.Width = static_cast<UINT>(image.size.width);
    desc.Height = static_cast<UINT>(image.size.height);
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.SampleDesc.Count = 1;
    desc.Usage = D3D11_USAGE_IMMUTABLE;
    desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    D3D11_SUBRESOURCE_DATA pixels{};
    pixels.pSysMem = image.rgba.data();
    pixels.SysMemPitch = static_cast<UINT>(image.size.width) * 4;
    ComPtr<ID3D11Texture2D> texture;
    if (FAILED(device->CreateTexture2D(&desc, &pixels, texture.put()))) {
        return;
    }
    ComPtr<ID3D11ShaderResourceView> view;
    if (FAILED(device->CreateShaderResourceView(texture.get(), nullptr, view.put()))) {
        return;
    }
    // Owned with the rest of the graphics state, so it goes before the device on every path; the view keeps
    // the texture alive.
    graphics.logoView = std::move(view);
    logo.texture = static_cast<ImTextureID>(graphics.logoView.get());
    logo.width = image.size.width;
    logo.height = image.size.height;
}

void App::releaseGraphics() {
    graphics.logoView.reset();
    logo.texture = nullptr;
}
