import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['tests/web/**/*.test.ts'],
    environment: 'node',
    globalSetup: ['tests/web/support/built-page.ts', 'tests/web/models/support/model-run.ts'],
    testTimeout: 20000,
  },
});
