// shadercompile: HLSL source to a compiled shader object with D3DCompile (run under Wine at build time).
// shadercompile IN.hlsl ENTRY PROFILE OUT.cso
#include <windows.h>
#include <d3dcompiler.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: shadercompile IN.hlsl ENTRY PROFILE OUT.cso\n");
        return 2;
    }
    FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "shadercompile: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<char> source;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) source.insert(source.end(), buffer, buffer + got);
    std::fclose(in);
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    // No debug information and no source path in the object, so the output is the same on every machine.
    HRESULT hr = D3DCompile(source.data(), source.size(), nullptr, nullptr, nullptr, argv[2], argv[3],
                            D3DCOMPILE_OPTIMIZATION_LEVEL3, 0, &code, &errors);
    if (errors) {
        std::fprintf(stderr, "%.*s", static_cast<int>(errors->GetBufferSize()),
                     static_cast<const char*>(errors->GetBufferPointer()));
        errors->Release();
    }
    if (FAILED(hr) || !code) {
        std::fprintf(stderr, "shadercompile: %s did not compile (0x%08lx)\n", argv[1], static_cast<unsigned long>(hr));
        return 1;
    }
    FILE* out = std::fopen(argv[4], "wb");
    bool ok = out && std::fwrite(code->GetBufferPointer(), 1, code->GetBufferSize(), out) == code->GetBufferSize();
    ok = out && std::fclose(out) == 0 && ok;
    code->Release();
    if (!ok) {
        std::fprintf(stderr, "shadercompile: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
