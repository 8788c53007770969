/*
 * The C interface of the menu bar visibility service, a library loaded at run time.
 *
 * A configuration names what may stay in the menu bar: allowed system items (small integers)
 * and allowed bundle identifiers. An assertion, once activated with a configuration, hides every
 * menu bar item not allowed by it until it is invalidated or released.
 *
 * The loader resolves every entry point below by name (the PVS_SYMBOL_* texts); a library that
 * lacks one counts as unusable. Entry points never unwind into the caller: a failure the service
 * raises is returned as a nonzero result with its name and reason written to a `pvs_failure`
 * the caller provides.
 */
#ifndef PELLORA_BRIDGE_VISIBILITY_SERVICE_ABI_H
#define PELLORA_BRIDGE_VISIBILITY_SERVICE_ABI_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct pvs_configuration pvs_configuration;
typedef struct pvs_assertion pvs_assertion;

/* A failure raised by the service, as texts the service writes (truncated, NUL-terminated). An
 * empty reason means the failure gave none. */
typedef struct pvs_failure {
  char name[128];
  char reason[512];
} pvs_failure;

/* A failure reported through an activation callback. The texts live only during the callback. */
typedef struct pvs_error {
  const char* domain;
  long long code;
  const char* message;
} pvs_error;

/* Called exactly once per accepted activation, on any thread, possibly before
 * pvs_assertion_activate returns: `error` is NULL when the hiding is in force. */
typedef void (*pvs_activation_callback)(void* context, const pvs_error* error);

/* Makes a configuration from two lists; both pointers must be non-NULL (an empty list is a
 * valid pointer with count 0). Returns NULL when none could be made. The lists are copied. */
typedef pvs_configuration* (*pvs_configuration_create_fn)(const long long* allowed_system_items,
                                                          size_t allowed_system_item_count,
                                                          const char* const* allowed_bundle_ids,
                                                          size_t allowed_bundle_id_count);
typedef void (*pvs_configuration_release_fn)(pvs_configuration* configuration);

/* Makes an inactive assertion; NULL when none could be made. */
typedef pvs_assertion* (*pvs_assertion_create_fn)(void);

/* Starts activating `assertion` with a copy of `configuration`. Returns 0 when accepted (the
 * callback will follow) or nonzero when the service raised a failure (written to `raised`; the
 * callback is never called). The assertion must stay alive until its callback has run. */
typedef int (*pvs_assertion_activate_fn)(pvs_assertion* assertion,
                                         const pvs_configuration* configuration,
                                         pvs_activation_callback callback, void* context,
                                         pvs_failure* raised);

/* Ends the hiding of `assertion`; invalidating twice is harmless. Returns 0, or nonzero when the
 * service raised a failure (written to `raised`). */
typedef int (*pvs_assertion_invalidate_fn)(pvs_assertion* assertion, pvs_failure* raised);

/* Frees the assertion, ending its hiding first if it is still in force. */
typedef void (*pvs_assertion_release_fn)(pvs_assertion* assertion);

#define PVS_SYMBOL_CONFIGURATION_CREATE "pvs_configuration_create"
#define PVS_SYMBOL_CONFIGURATION_RELEASE "pvs_configuration_release"
#define PVS_SYMBOL_ASSERTION_CREATE "pvs_assertion_create"
#define PVS_SYMBOL_ASSERTION_ACTIVATE "pvs_assertion_activate"
#define PVS_SYMBOL_ASSERTION_INVALIDATE "pvs_assertion_invalidate"
#define PVS_SYMBOL_ASSERTION_RELEASE "pvs_assertion_release"

#ifdef __cplusplus
}
#endif

#endif /* PELLORA_BRIDGE_VISIBILITY_SERVICE_ABI_H */
