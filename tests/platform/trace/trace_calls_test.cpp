// What the list of calls gives each kind beyond its fields: the context it
// names, which the dump prints and the replay's differences are told by.
#include <gtest/gtest.h>

#include <iterator>

#include "trace_format.h"

namespace r3d_test {
namespace {

namespace tf = r3d::tracefile;

// Each kind's context field as docs/trace.md gives it: R3dCreateRC's
// context is its result, every other kind's its first field.
const struct {
    tf::CallKind kind;
    uint8_t field;
} kContextFields[] = {
    {tf::CallKind::CreateRC, tf::create_rc::kResult},
    {tf::CallKind::DeleteRC, tf::delete_rc::kContext},
    {tf::CallKind::SetState, tf::set_state::kContext},
    {tf::CallKind::GetState, tf::get_state::kContext},
    {tf::CallKind::Primitive, tf::primitive::kContext},
    {tf::CallKind::Bitmap, tf::bitmap::kContext},
    {tf::CallKind::ClearBuffers, tf::clear_buffers::kContext},
    {tf::CallKind::SwapBuffers, tf::swap_buffers::kContext},
    {tf::CallKind::GetBuffers, tf::get_buffers::kContext},
    {tf::CallKind::NewTexture, tf::new_texture::kContext},
    {tf::CallKind::LoadTexture, tf::load_texture::kContext},
    {tf::CallKind::FreeTexture, tf::free_texture::kContext},
    {tf::CallKind::ContextSeen, tf::context_seen::kContext},
};

TEST(TraceCalls, EachKindNamesTheContextOfTheFieldTheListShowsAsOne) {
    ASSERT_EQ(std::size(kContextFields), tf::kCallKindCount);
    for (const auto &expected : kContextFields) {
        const tf::CallLayout *layout = tf::LayoutOf(expected.kind);
        ASSERT_NE(layout, nullptr);
        // Every field a value of its own, so the one taken shows.
        tf::Call call{expected.kind, {}};
        for (uint8_t i = 0; i < layout->fieldCount; ++i)
            call.values[i] = 100 + i;
        EXPECT_EQ(tf::NamedContext(call), 100 + expected.field) << layout->name;
    }
    EXPECT_EQ(tf::NamedContext(tf::Call{tf::CallKind::Blob, {7}}), 0);
}

} // namespace
} // namespace r3d_test
