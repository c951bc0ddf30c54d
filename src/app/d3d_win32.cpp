/*
 * Creates and releases the window's Direct3D 11 objects, which live in the global graphics state.
 * createDeviceD3D makes the device, immediate context and swap chain together. createRenderTarget
 * needs both the device and the swap chain, and wraps back buffer 0 in the main render target
 * view. cleanupRenderTarget drops only that view, while cleanupDevice releases everything.
 */
#include "app/d3d_win32.h"

GraphicsState graphics;

namespace {

HRESULT createWith(D3D_DRIVER_TYPE driver, const DXGI_SWAP_CHAIN_DESC& desc) {
    // Tried in order: level 11_0 first, and 10_0 only if the driver lacks 11_0.
    const D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_0};
    D3D_FEATURE_LEVEL obtained{};
    // The 2 is the number of entries in levels.
    return D3D11CreateDeviceAndSwapChain(nullptr, driver, nullptr, 0, levels, 2, D3D11_SDK_VERSION, &desc,
                                         graphics.swapChain.put(), graphics.d3dDevice.put(), &obtained,
                                         graphics.d3dContext.put());
}

}  // namespace

bool createDeviceD3D(HWND window) {
    DXGI_SWAP_CHAIN_DESC desc{};
    desc.BufferCount = 2;
    // A zero width and height take the size from the window's client area.
    desc.BufferDesc.Width = 0;
    desc.BufferDesc.Height = 0;
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BufferDesc.RefreshRate.Numerator = 60;
    desc.BufferDesc.RefreshRate.Denominator = 1;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.OutputWindow = window;
    desc.SampleDesc.Count = 1;
    desc.SampleDesc.Quality = 0;
    desc.Windowed = TRUE;
    desc.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;

    // Only DXGI_ERROR_UNSUPPORTED falls back to the WARP software driver; any other failure is
    // returned as it is.
    HRESULT hr = createWith(D3D_DRIVER_TYPE_HARDWARE, desc);
    if (hr == DXGI_ERROR_UNSUPPORTED) {
        hr = createWith(D3D_DRIVER_TYPE_WARP, desc);
    }
    return SUCCEEDED(hr);
}

bool createRenderTarget() {
    if (!graphics.swapChain || !graphics.d3dDevice) {
        return false;
    }
    ComPtr<ID3D11Texture2D> backBuffer;
    // With the discard swap effect only buffer 0 is accessible, so it is the one drawn to.
    if (FAILED(graphics.swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), backBuffer.putVoid())) || !backBuffer) {
        return false;
    }
    // Succeeds only when the call succeeds and also yields a view.
    return SUCCEEDED(graphics.d3dDevice->CreateRenderTargetView(backBuffer.get(), nullptr,
                                                                graphics.mainRenderTargetView.put())) &&
           graphics.mainRenderTargetView;
}

// Keeps the device and swap chain, so only the view has to be made again afterwards.
void cleanupRenderTarget() {
    graphics.mainRenderTargetView.reset();
}

void cleanupDevice() {
    // Unbind everything and let queued work finish before the releases; under Wine a device released with
    // work still in flight could hang the shutdown.
    if (graphics.d3dContext) {
        graphics.d3dContext->ClearState();
        graphics.d3dContext->Flush();
    }
    // Views go before the swap chain they refer to, and the context and device go last.
    graphics.logoView.reset();
    graphics.mainRenderTargetView.reset();
    graphics.swapChain.reset();
    graphics.d3dContext.reset();
    graphics.d3dDevice.reset();
}
