// heap_census_windows.cpp - walking msvcrt's heap.
#include "heap_census.h"

#include "crash_report.h"

#include <atomic>
#include <cstring>
#include <malloc.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

using FreeFunction = void(__cdecl*)(void*);
using HeapFreeFunction = BOOL(WINAPI*)(HANDLE, DWORD, LPVOID);
FreeFunction originalFree = nullptr;
HeapFreeFunction originalHeapFree = nullptr;

std::atomic<long long> badFrees{0};
char firstBadFreeDuring[128] = "";

void noteBadFree() {
    if (badFrees.fetch_add(1) == 0) {
        std::strncpy(firstBadFreeDuring, describedContext(), sizeof firstBadFreeDuring - 1);
    }
}

// msvcrt's free, and HeapFree, on a pointer that is no block in use would damage the heap or be
// refused without a word (Wine refuses; Windows may end the process): checked first.
void __cdecl checkedFree(void* block) {
    if (block != nullptr &&
        HeapValidate(reinterpret_cast<HANDLE>(_get_heap_handle()), 0, block) == 0) {
        noteBadFree();
        return;
    }
    originalFree(block);
}

BOOL WINAPI checkedHeapFree(HANDLE heap, DWORD flags, LPVOID block) {
    if (block != nullptr && HeapValidate(heap, 0, block) == 0) {
        noteBadFree();
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return originalHeapFree(heap, flags, block);
}

bool sameName(const char* name, const char* expected) {
    return lstrcmpiA(name, expected) == 0;
}

// Points the module's import of `function` at `replacement`; remembers the original once.
void replaceImport(IMAGE_THUNK_DATA* slot, void* replacement) {
    DWORD protection = 0;
    if (VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &protection) !=
        0) {
        slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
        VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection, &protection);
    }
}

} // namespace

void checkFreesOf(void* module) {
    auto* base = static_cast<unsigned char*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) {
        return;
    }
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        const char* libraryName = reinterpret_cast<const char*>(base + library->Name);
        const bool fromMsvcrt = sameName(libraryName, "msvcrt.dll");
        const bool fromKernel = sameName(libraryName, "kernel32.dll");
        if ((!fromMsvcrt && !fromKernel) || library->OriginalFirstThunk == 0) {
            continue;
        }
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const char* name = reinterpret_cast<const char*>(
                reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
            if (fromMsvcrt && std::strcmp(name, "free") == 0) {
                originalFree = reinterpret_cast<FreeFunction>(slots->u1.Function);
                replaceImport(slots, reinterpret_cast<void*>(checkedFree));
            } else if (fromKernel && std::strcmp(name, "HeapFree") == 0) {
                originalHeapFree = reinterpret_cast<HeapFreeFunction>(slots->u1.Function);
                replaceImport(slots, reinterpret_cast<void*>(checkedHeapFree));
            }
        }
    }
}

long long badFreesSeen(std::string& firstDuring) {
    const long long seen = badFrees.load();
    if (seen > 0) {
        firstDuring = firstBadFreeDuring;
    }
    return seen;
}

bool canTakeHeapCensus(std::string&) {
    return true;
}

HeapCensus takeHeapCensus() {
    HeapCensus census;
    _HEAPINFO entry{};
    int status = _HEAPOK;
    while ((status = _heapwalk(&entry)) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) {
            census.bytesInUse += static_cast<long long>(entry._size);
            ++census.blocksInUse;
        }
    }
    census.intact = (status == _HEAPEND || status == _HEAPEMPTY) && _heapchk() == _HEAPOK;
    return census;
}

bool isHeapBlockInUse(const void* address) {
    // msvcrt's malloc hands out the blocks of this heap as they are: a block's address is the
    // object's. HeapValidate checks that one block, and is false for a freed one or for memory
    // that is not a block of this heap.
    const auto heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    return HeapValidate(heap, 0, address) != 0;
}
