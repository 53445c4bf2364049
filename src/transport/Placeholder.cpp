// Placeholder so the library has a source file; removed once the layer has real code.
