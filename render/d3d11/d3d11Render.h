// What the Windows tests reach of the Direct3D 11 backend beside its table: the immediate context,
// to read back the bound state, and the hook that makes the next present report a lost device.
#pragma once

#include <d3d11.h>

// nullptr until the device is made.
ID3D11DeviceContext* D3D11ContextGetForTests();
// The next present reports DXGI_ERROR_DEVICE_REMOVED instead of presenting, as after a driver update.
void D3D11DeviceRemovedSimulate();
// How many times the device has been made again after a loss.
int32_t D3D11DeviceRebuildCount();
