#include "platform/graphics_adapter.h"

#include <dxgi.h>
#include <windows.h>

AdapterKind platformAdapterKind()
{
    // Qt Quick draws through Direct3D 11 on the first adapter. Without a usable driver that is
    // WARP, which DXGI flags as software ("Microsoft Basic Render Driver"). dxgi.dll is loaded
    // by hand, so that nothing has to be linked for this question alone.
    HMODULE dxgi = LoadLibraryW(L"dxgi.dll");
    if (!dxgi)
        return AdapterKind::unknown;
    using CreateFactory = HRESULT(WINAPI *)(REFIID, void **);
    const auto create = reinterpret_cast<CreateFactory>(
        reinterpret_cast<void *>(GetProcAddress(dxgi, "CreateDXGIFactory1")));
    AdapterKind kind = AdapterKind::unknown;
    IDXGIFactory1 *factory = nullptr;
    if (create && SUCCEEDED(create(__uuidof(IDXGIFactory1), reinterpret_cast<void **>(&factory)))) {
        IDXGIAdapter1 *adapter = nullptr;
        if (SUCCEEDED(factory->EnumAdapters1(0, &adapter))) {
            DXGI_ADAPTER_DESC1 description {};
            if (SUCCEEDED(adapter->GetDesc1(&description))) {
                const bool software = (description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE)
                    || isSoftwareRenderer(QString::fromWCharArray(description.Description));
                kind = software ? AdapterKind::software : AdapterKind::hardware;
            }
            adapter->Release();
        }
        factory->Release();
    }
    FreeLibrary(dxgi);
    return kind;
}
