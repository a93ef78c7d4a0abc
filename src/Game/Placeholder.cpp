namespace Game {}
