// Put at the start of the module's own code (emcc --pre-js): the module
// makes no request. Its WebAssembly is written into its text; without this
// it would first ask fetch() for that text as a data: URL, which the page's
// policy refuses (connect-src 'none'), before decoding it itself.
var fetch = undefined;
