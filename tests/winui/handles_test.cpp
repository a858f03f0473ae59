// The handle owners: each handle freed exactly once, whatever moves it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "winui/handles.h"

namespace {

// One log for the whole program, because the deleter is a plain function with no state of its own.
// A test has to clear it before it counts.
std::vector<int>& Freed() {
    static std::vector<int> freed;
    return freed;
}
// Logs the number behind the handle, so the order of frees can be read off. It dereferences the
// handle, so an owner left empty by a move must not call it.
void FreeFake(int* handle) {
    Freed().push_back(*handle);
}
using FakeHandle = winui::UniqueHandle<int*, &FreeFake>;

// A copy would leave two owners freeing one handle. Moves that cannot throw let a container shift
// its elements without losing one halfway.
template <class T>
constexpr bool kMoveOnly =
    !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T> &&
    std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>;
static_assert(kMoveOnly<winui::FontHandle> && kMoveOnly<winui::BitmapHandle> &&
              kMoveOnly<winui::IconHandle> && kMoveOnly<winui::ImageListHandle> &&
              kMoveOnly<winui::DcHandle> && kMoveOnly<winui::RegKey> &&
              kMoveOnly<winui::GlobalMemory> && kMoveOnly<winui::FileHandle> &&
              kMoveOnly<winui::WindowDc> && kMoveOnly<winui::ComPtr<IUnknown>>);
static_assert(!std::is_copy_constructible_v<winui::PaintScope> &&
              !std::is_copy_constructible_v<winui::SelectIn> &&
              !std::is_copy_constructible_v<winui::WaitCursor>);

TEST(UniqueHandle, FreesEachHandleOnceWhateverMovesIt) {
    int a = 1, b = 2, c = 3;
    Freed().clear();
    {
        FakeHandle first(&a);
        FakeHandle second(std::move(first));
        EXPECT_EQ(first.Get(), nullptr);
        FakeHandle third(&b);
        // third held b, which has to be freed before it takes over a. first and second are now
        // both empty and free nothing at the closing brace.
        third = std::move(second);  // b goes now
        EXPECT_EQ(Freed(), std::vector<int>{2});
        third.Reset(&a);  // the same handle again is kept, not freed
        EXPECT_EQ(Freed(), std::vector<int>{2});
        *third.Out() = &c;  // a goes before the call fills in c
        EXPECT_EQ(Freed(), (std::vector<int>{2, 1}));
        // The temporary dies at the end of this statement. Release has emptied it by then, so b is
        // not logged a second time and the final list gains only c's 3.
        int* released = FakeHandle(&b).Release();
        EXPECT_EQ(released, &b);
    }
    EXPECT_EQ(Freed(), (std::vector<int>{2, 1, 3}));
}

// A COM object that counts its references.
class Counted : public IUnknown {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
    // Does not delete at zero: the objects are locals of the test, which reads the count
    // afterwards.
    ULONG STDMETHODCALLTYPE Release() override { return --References; }
    // Starts at 1, as a new COM object is handed out with one reference that belongs to whoever
    // receives it.
    ULONG References = 1;
};

TEST(ComPtr, ReleasesTheReferenceItHoldsOnce) {
    Counted one, two;
    {
        winui::ComPtr<IUnknown> first(&one);
        winui::ComPtr<IUnknown> second(std::move(first));
        // Still 1: the pointer took over the existing reference without AddRef, and the move
        // passed it on. Out then has to release it before the slot is filled with two.
        EXPECT_EQ(one.References, 1u);
        *second.Out() = &two;
        EXPECT_EQ(one.References, 0u);
        EXPECT_EQ(two.References, 1u);
    }
    EXPECT_EQ(two.References, 0u);
}

TEST(GdiOwners, GiveTheObjectsBackToTheSystem) {
    HGDIOBJ brushHandle = nullptr;
    {
        winui::BrushHandle brush(CreateSolidBrush(RGB(1, 2, 3)));
        // Keeps the bare value past the owner's life. GetObjectType gives 0 for a handle that is
        // no longer valid, which is how the deletion shows.
        brushHandle = brush.Get();
        ASSERT_NE(GetObjectType(brushHandle), 0u);
    }
    EXPECT_EQ(GetObjectType(brushHandle), 0u) << "the brush was deleted";
    HDC dcHandle = nullptr;
    {
        const winui::DcHandle dc = winui::CreateMemoryDc(nullptr);
        dcHandle = dc.Get();
        ASSERT_EQ(GetObjectType(dcHandle), DWORD(OBJ_MEMDC));
    }
    EXPECT_EQ(GetObjectType(dcHandle), 0u) << "the memory DC was deleted";
}

TEST(RegKey, ClosesTheKey) {
    HKEY raw = nullptr;
    {
        winui::RegKey key;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, key.Out()),
                  ERROR_SUCCESS);
        raw = key.Get();
    }
    DWORD subkeys = 0;
    // Any call that needs an open key would do here; the query should fail because raw names a key
    // that its owner has closed.
    EXPECT_NE(RegQueryInfoKeyA(raw, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS)
        << "the key is closed";
}

TEST(WaitCursor, PutsThePreviousCursorBackWhenAnActionThrows) {
    HCURSOR arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    SetCursor(arrow);
    try {
        const winui::WaitCursor wait;
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
        // Unwinding destroys wait before the handler runs, so the arrow must be back by the check
        // below. The cursor is set to the arrow first so that the previous one is known.
        throw std::runtime_error("export failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
