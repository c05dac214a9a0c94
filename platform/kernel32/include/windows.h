// The subset of the Windows API that this program uses, for POSIX hosts.
// Types keep the widths the platform gives them (DWORD and ULONG are 32 bits
// there, whatever `long` is here), so structures laid out with them match.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using USHORT = std::uint16_t;
using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using ULONG64 = std::uint64_t;
using PULONG = ULONG*;
using UINT = unsigned int;
using BOOL = int;
using BOOLEAN = BYTE;
using UINT8 = std::uint8_t;
// UTF-16 code units, as on the platform.
using WCHAR = char16_t;
using PWSTR = WCHAR*;
using VOID = void;
using PVOID = void*;
using SIZE_T = std::size_t;
using ULONG_PTR = std::uintptr_t;
using LPVOID = void*;
using LPCSTR = const char*;
using HANDLE = void*;
using HMODULE = void*;
using HGLOBAL = void*;
using HRSRC = struct HRSRC__*;

#define WINAPI
#define FALSE 0
#define TRUE 1

#define NO_ERROR 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_GEN_FAILURE 31L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_NOT_SUPPORTED 50L

// The process heap: a plain allocator whose failure yields a null block.
HANDLE WINAPI GetProcessHeap();
LPVOID WINAPI HeapAlloc(HANDLE hHeap, DWORD dwFlags, SIZE_T dwBytes);
BOOL WINAPI HeapFree(HANDLE hHeap, DWORD dwFlags, LPVOID lpMem);

// Character sets of fonts.
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128

// Resources built into the program. A name is a string, or a number made into
// one by MAKEINTRESOURCEA; so is a type.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID WINAPI LockResource(HGLOBAL hResData);
DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo);

// nNumber * nNumerator / nDenominator without overflow in between, rounded
// to the nearest, halves away from zero; -1 when the result does not fit.
// A console's control events. Here SIGINT is CTRL_C_EVENT and SIGTERM
// CTRL_CLOSE_EVENT; a handler runs on a thread of its own, as there, and
// one that returns FALSE leaves the signal to end the process.
#define CTRL_C_EVENT 0
#define CTRL_CLOSE_EVENT 2
using PHANDLER_ROUTINE = BOOL(WINAPI*)(DWORD CtrlType);
BOOL WINAPI SetConsoleCtrlHandler(PHANDLER_ROUTINE HandlerRoutine, BOOL Add);

int WINAPI MulDiv(int nNumber, int nNumerator, int nDenominator);
