// Direct3D 11 for the one window: the device, its context, the swap chain and the back buffer's view,
// with the occlusion and pending-resize flags the frame loop keeps. One instance, on the main thread.
#pragma once

#include <d3d11.h>
#include <dxgi.h>
#include <windows.h>

#include "base/com_ptr_win32.h"

struct GraphicsState {
    ComPtr<ID3D11Device> d3dDevice;
    ComPtr<ID3D11DeviceContext> d3dContext;
    ComPtr<IDXGISwapChain> swapChain;
    ComPtr<ID3D11RenderTargetView> mainRenderTargetView;
    // The title bar's logo, drawn by the App through its non-owning texture id.
    ComPtr<ID3D11ShaderResourceView> logoView;
    bool swapChainOccluded = false;
    // The client size of the last WM_SIZE; 0 when no resize is pending.
    UINT pendingResizeWidth = 0;
    UINT pendingResizeHeight = 0;
};

extern GraphicsState graphics;

// The device and swap chain: hardware first, WARP when the hardware driver reports DXGI_ERROR_UNSUPPORTED.
bool createDeviceD3D(HWND window);
// The view of back buffer 0; false when the swap chain gave no buffer or the view could not be made.
bool createRenderTarget();
void cleanupRenderTarget();
// Releases the logo, the view, the swap chain, the context and the device, in that order.
void cleanupDevice();

// The device for the length of a scope: whatever createDeviceD3D made, in part or whole, is released when
// the scope ends, on a failed start-up as on a normal shutdown.
class DeviceScope {
public:
    DeviceScope() = default;
    ~DeviceScope() { cleanupDevice(); }
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;
};
