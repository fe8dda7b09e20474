#include "platform/gtk/message_size.h"

#include "platform/gtk/owned.h"

namespace pf::platform::gtk {
namespace {

// Runs in the value's own context, as the engine's code does: a page message
// is a structured copy (no functions, getters or toJSON), so every member but
// an undefined one is written. A typed array is written as an object of one
// member per element ("0":v,"1":v,...), counted from its length alone; each
// element of an array is a character at least.
constexpr const char* kMeasure = R"JS((function (value, limit) {
  let size = 0;
  const open = [value];
  while (open.length > 0 && size <= limit) {
    const v = open.pop();
    if (typeof v === 'string' || v instanceof String) size += v.length + 2;
    else if (v === null || typeof v !== 'object' || v instanceof Number || v instanceof Boolean) size += 1;
    else if (ArrayBuffer.isView(v) && typeof v.length === 'number') {
      // "i":v for each element i, commas between, braces around
      const n = v.length;
      size += n > 0 ? 6 * n + 1 : 2;
      for (let from = 10; from < n; from *= 10) size += n - from;
    } else if (Array.isArray(v)) {
      // brackets, commas and a character for each element, less what a
      // looked-at element counts for itself
      const n = v.length;
      size += n > 0 ? 2 * n + 1 : 2;
      for (let i = 0; i < n && size <= limit; i++) {
        open.push(v[i]);
        size -= 1;
      }
    } else {
      size += 2;
      for (const name in v) {
        if (!Object.prototype.hasOwnProperty.call(v, name) || v[name] === undefined) continue;
        size += name.length + 3;
        open.push(v[name]);
        if (size > limit) break;
      }
    }
  }
  return size;
}))JS";

}  // namespace

double json_size_at_least(JSCValue* value, std::size_t limit) {
    JSCContext* context = jsc_value_get_context(value);
    JSCException* before = jsc_context_get_exception(context);
    Ref<JSCValue> measure(jsc_context_evaluate(context, kMeasure, -1));
    Ref<JSCValue> size(measure && jsc_value_is_function(measure.get())
                           ? jsc_value_function_call(measure.get(), JSC_TYPE_VALUE, value, G_TYPE_DOUBLE,
                                                     static_cast<double>(limit), G_TYPE_NONE)
                           : nullptr);
    const bool measured = size && jsc_value_is_number(size.get()) && jsc_context_get_exception(context) == before;
    // The context is the engine's: a failure of ours is not left in it.
    if (jsc_context_get_exception(context) != before) jsc_context_clear_exception(context);
    // Not measured: nothing is known, and the text's own size decides.
    return measured ? jsc_value_to_double(size.get()) : 0;
}

}  // namespace pf::platform::gtk
