import xbmcplugin
