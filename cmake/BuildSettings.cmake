# Settings fixed into the built client. There are no configuration files and no
# environment lookups at run time: a deployment sets these when it configures.
set(CORE_QEL_BASE_URL "" CACHE STRING "Base URL of the inventory service's REST API (https)")
set(WEB_PORTAL_BASE_URL "" CACHE STRING "Base URL of the web portal (https)")
set(DESKTOP_UPDATE_PUBLIC_KEY "" CACHE STRING "Base64 of the 32-byte Ed25519 key that verifies update manifests")
set(DESKTOP_UPDATE_DOWNLOAD_HOST "" CACHE STRING "Host installers may be downloaded from, besides localhost and 127.0.0.1 (empty: none)")
set(DESKTOP_UPDATE_PUBLISHER_THUMBPRINT "" CACHE STRING "Authenticode thumbprint a signed installer must carry (empty: any)")
set(KIV_DEMO_ACCOUNT_EMAIL "" CACHE STRING "Demo account e-mail shown by the sign-in hint (empty: no hint)")
set(KIV_DEMO_ACCOUNT_PASSWORD "" CACHE STRING "Demo account password shown by the sign-in hint (empty: no hint)")

# Where the set-up script keeps the development certificate and signing key of the
# stand-in service; only tests and the stand-in read it.
set(KIV_DEV_DIR "${CMAKE_SOURCE_DIR}/.dev" CACHE PATH "Development certificates and keys for the stand-in")
