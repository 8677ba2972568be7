# Build settings: every host that the policy, the scopes and the updater name
# by role, the identifier, and the updater's public key. Override any of them
# with -D on the cmake command line.

set(TESSLE_IDENTIFIER "com.corvantel.tessle" CACHE STRING "Application identifier (reverse-domain)")
set(TESSLE_MAKER_DOMAIN "corvantel.com" CACHE STRING "The maker's domain (any subdomain is the maker's)")
set(TESSLE_ADMIN_API_HOST_STG "admin-api-stg.corvantel.com" CACHE STRING "Admin-console API host, staging")
set(TESSLE_ADMIN_API_HOST_DEV "admin-api-dev.corvantel.com" CACHE STRING "Admin-console API host, development")
set(TESSLE_ADMIN_API_HOST_PROD "admin-api-prod.corvantel.com" CACHE STRING "Admin-console API host, production")
set(TESSLE_ADMIN_API_HOST "admin-api.corvantel.com" CACHE STRING "Admin-console API host the interface is configured with")
set(TESSLE_APP_API_HOST_US "api-us.corvantel.com" CACHE STRING "The service's US application API host")
set(TESSLE_WEB_STATIC_HOST_DEV "app-us-dev.corvantel.com" CACHE STRING "Web build's static host, US, development")
set(TESSLE_WEB_STATIC_HOST_STG "app-us-stg.corvantel.com" CACHE STRING "Web build's static host, US, staging")
set(TESSLE_WEB_STATIC_HOST_PROD "app-us.corvantel.com" CACHE STRING "Web build's static host, US, production")
set(TESSLE_SIGN_IN_HOST "login.microsoftonline.com" CACHE STRING "Microsoft's sign-in (authorization) host")
set(TESSLE_OBJECT_STORAGE_DOMAIN "amazonaws.com" CACHE STRING "Object storage domain; any bucket host under it")
set(TESSLE_IDENTITY_PROVIDER_HOST "cognito-idp.us-west-2.amazonaws.com" CACHE STRING "Identity-provider API host")
set(TESSLE_ERROR_REPORTING_DOMAIN "sentry.io" CACHE STRING "Error-reporting service domain")
set(TESSLE_TELEPHONY_DOMAIN "voximplant.com" CACHE STRING "Telephony service domain (secure WebSocket)")
set(TESSLE_OFFICE_RESOURCE_HOST "res.cdn.office.net" CACHE STRING "Office resource host")
set(TESSLE_FONT_STYLESHEET_HOST "fonts.googleapis.com" CACHE STRING "Web-font stylesheet host")
set(TESSLE_FONT_FILE_HOST "fonts.gstatic.com" CACHE STRING "Web-font file host")
set(TESSLE_PACKAGE_CDN_HOST "cdn.jsdelivr.net" CACHE STRING "Package CDN host")
set(TESSLE_UPDATE_HOST "static.corvantel.com" CACHE STRING "Static-asset host of the update manifest")
set(TESSLE_UPDATER_PUBKEY
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgOTREMUVGOEM0MzI5OEI3MQpSV1J4aXlsRGpPL1JsQk5uZlhtT1NQSVJ4amFidkZvTXFVWndtWXY5OFd3aUtwZC9mM1ZhUkRYWAo="
    CACHE STRING "Public key (base64 of the public-key file) that update signatures are checked against")
set(TESSLE_FRONTEND_DIST "${CMAKE_SOURCE_DIR}/ui/dist" CACHE PATH "The interface build that is embedded")
